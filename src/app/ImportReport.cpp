#include "app/ImportReport.h"

#include "foundation/Localization.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

std::string nameOf(const fs::path& url)
{
    const fs::path trimmed = url.has_filename() ? url : url.parent_path();
    return trimmed.filename().string();
}

std::string count(std::size_t n) { return std::to_string(n); }

// A count's sentence, in its singular form for 1.
std::string counted(std::size_t n, const std::string& one, const std::string& many)
{
    return n == 1 ? one : formatLocalized(many, {count(n)});
}

// What a drop left out, in sentences; empty when it left out nothing.
std::string leftOutText(const DropLeftOut& leftOut)
{
    std::string text;
    const auto add = [&text](const std::string& sentence) { text += (text.empty() ? "" : " ") + sentence; };
    if (leftOut.notFiles > 0)
        add(counted(leftOut.notFiles,
                    tr("import.drop.notFile", "1 of the dropped items is not a file and was left out.",
                       "After a drop: one entry named no file of this computer (a web address, nothing there)"),
                    tr("import.drop.notFiles", "%@ of the dropped items are not files and were left out.",
                       "After a drop: entries that named no file of this computer (web addresses, nothing there)")));
    if (leftOut.notReadable > 0)
        add(counted(leftOut.notReadable,
                    tr("import.drop.notReadable", "1 of the dropped files cannot be read and was left out.",
                       "After a drop: a file the user may not read"),
                    tr("import.drop.notReadables", "%@ of the dropped files cannot be read and were left out.",
                       "After a drop: files the user may not read")));
    if (!leftOut.pastTheBound.empty())
        add(formatLocalized(tr("import.drop.pastTheBound",
                               "%@ dropped files were left out: one drop imports at most %@ files. Drop them again "
                               "in smaller batches; the list names them.",
                               "After a drop of more files than one drop imports; the parameters are the files left "
                               "out and the most one drop imports"),
                            {count(leftOut.pastTheBound.size()), count(DroppedFiles::maximumFiles)}));
    return text;
}

// The list's lines for the files past the bound: the first ones by name,
// then how many more.
std::vector<std::string> pastTheBoundLines(const DropLeftOut& leftOut)
{
    constexpr std::size_t shown = 100;
    std::vector<std::string> lines;
    for (const auto& file : leftOut.pastTheBound) {
        if (lines.size() == shown)
            break;
        lines.push_back("\u23ED " + formatLocalized(tr("import.report.line.pastTheBound", "%@ (not imported)",
                                                       "A dropped file past the most one drop imports"),
                                                    {file.string()}));
    }
    if (leftOut.pastTheBound.size() > lines.size())
        lines.push_back(formatLocalized(tr("import.report.line.more", "and %@ more", "The files not listed"),
                                        {count(leftOut.pastTheBound.size() - lines.size())}));
    return lines;
}

} // namespace

std::optional<Alert> dropReport(const DropLeftOut& leftOut)
{
    if (leftOut.empty())
        return std::nullopt;
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText =
        tr("import.report.none", "No fonts were added", "Title after an import of files that added nothing");
    alert.informativeText = leftOutText(leftOut);
    if (auto lines = pastTheBoundLines(leftOut); !lines.empty())
        alert.listAccessory = std::move(lines);
    return alert;
}

std::optional<Alert> importReport(const ImportSummary& summary, ImportedFrom from,
                                  const std::optional<std::string>& folderName, const DropLeftOut& dropLeftOut)
{
    const std::size_t added = summary.newFontIds.size();
    const bool foundKnown = !summary.existingFontIds.empty() || !summary.updated.empty();
    const bool importLeftOut = !summary.skipped.empty() || !summary.failed.empty();
    const bool leftOut = importLeftOut || !dropLeftOut.empty();
    if (!leftOut && (added > 0 || foundKnown))
        return std::nullopt;

    Alert alert;
    alert.style = added == 0 ? Alert::Style::warning : Alert::Style::informational;
    if (added == 0)
        alert.messageText = folderName ? formatLocalized(tr("import.report.none.folder", "No fonts were added from \u201C%@\u201D",
                                                            "Title after a folder import that added nothing; gets the folder's name"),
                                                         {*folderName})
                                       : tr("import.report.none", "No fonts were added",
                                            "Title after an import of files that added nothing");
    else
        alert.messageText = tr("import.files.error.title", "Some files were not imported",
                               "Title after a partly failed import of files");

    std::string text;
    if (!importLeftOut && added == 0 && !foundKnown) {
        text = from == ImportedFrom::files
                   ? tr("import.report.empty", "None of the files is a font.",
                        "After an import of files that found no fonts")
                   : tr("import.report.empty.folder",
                        "No font files were found. Subfolders are searched only when \u201CInclude subfolders\u201D "
                        "is on.",
                        "After a folder import that found no fonts");
    } else {
        text = formatLocalized(tr("import.report.counts", "Added: %@. Skipped as duplicates: %@. Failed: %@.",
                                  "Counts after an import: fonts added, files left out as duplicates, files that failed"),
                               {count(added), count(summary.skipped.size()), count(summary.failed.size())});
        if (!summary.skipped.empty())
            text += "\n\n" + tr("import.report.duplicates",
                                "Skip Duplicates is on in Settings \u203A Library: a font whose PostScript name is "
                                "already in the library is left out. Turn it off to import such fonts as well.",
                                "Why files were skipped as duplicates");
        if (!summary.failed.empty())
            text += "\n\n" + tr("import.report.failed", "The files that failed could not be read as fonts; the list says why.",
                                "Why files failed to import");
    }
    if (!dropLeftOut.empty())
        text += "\n\n" + leftOutText(dropLeftOut);
    alert.informativeText = std::move(text);

    if (leftOut) {
        std::vector<std::string> lines;
        std::vector<std::string> skipped;
        for (const auto& url : summary.skipped)
            skipped.push_back(nameOf(url));
        std::sort(skipped.begin(), skipped.end());
        for (const auto& name : skipped)
            lines.push_back("\u23ED " + formatLocalized(tr("import.report.line.duplicate", "%@ (duplicate)",
                                                           "A file skipped as a duplicate"),
                                                        {name}));
        std::vector<fs::path> failed = summary.failed;
        std::sort(failed.begin(), failed.end(), [](const fs::path& a, const fs::path& b) { return nameOf(a) < nameOf(b); });
        failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
        for (const auto& url : failed) {
            const auto reason = summary.reasons.find(url);
            lines.push_back("\U0001F6AB " +
                            (reason != summary.reasons.end() && !reason->second.empty()
                                 ? formatLocalized(tr("import.report.line.failed.reason", "%@: %@",
                                                      "A file that failed to import and why"),
                                                   {nameOf(url), reason->second})
                                 : formatLocalized(tr("import.report.line.failed", "%@ (failed)",
                                                      "A file that failed to import"),
                                                   {nameOf(url)})));
        }
        for (auto& line : pastTheBoundLines(dropLeftOut))
            lines.push_back(std::move(line));
        if (!lines.empty())
            alert.listAccessory = std::move(lines);
    }
    return alert;
}

} // namespace glyphora
