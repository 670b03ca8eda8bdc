#pragma once
// The small rules of a pairing window's views, kept apart from the widgets:
// the sidebar width as stored and as opened, the drag threshold of a row,
// where the sidebar's rows lie, the bar's position text and the window title.

#include "pairing/PairingModel.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora::PairingRules {

inline constexpr int kSidebarMin = 80;
inline constexpr int kSidebarMax = 600;
inline constexpr int kWindowWidth = 780;
inline constexpr int kWindowHeight = 950;
// A press turns into a drag once the pointer has moved further than this
// squared distance.
inline constexpr double kDragThresholdSquared = 25;
// The cascade offset of a window opened from another one, right and down.
inline constexpr int kCascadeOffset = 22;

// The stored width as a window opens with it.
int openingSidebarWidth(long long stored);
// A width the user left the sidebar at, as stored: truncated.
long long storedSidebarWidth(double width);
bool startsDrag(double dx, double dy);

struct RowPlace {
    std::size_t blockID = 0;
    double y = 0;
    double height = 0;
    bool hidden = false;
};
// The rows top to bottom, each as high as its block, below the top offset.
std::vector<RowPlace> rowPlaces(const std::vector<PairingModel::Candidate>& rows, double topOffset);

// "3 of 10"; none without a current candidate (the bar then shows a dash).
std::optional<std::string> positionText(std::optional<std::size_t> index, std::size_t count,
                                        const std::string& ofWord);
// The window's title: the name alone for the first studio, with its number from 2.
std::string windowTitle(const std::string& name, int number);

} // namespace glyphora::PairingRules
