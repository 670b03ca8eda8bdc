#pragma once
// The addresses of the help articles that alerts and help buttons open. The
// help ships with the program: an article is "glyphora-help:<name>" (with
// "#<section>"), which the program's help window shows. Only when a content
// server is configured does an article point at that server instead
// ("<server>/help/articles/<name>?utm_source=app#<section>").

#include <string>
#include <string_view>

namespace glyphora::helplinks {

inline constexpr std::string_view scheme = "glyphora-help";

// The address of the article `name` (and its section, when not empty).
std::string article(std::string_view name, std::string_view section = {});

// Whether `url` is a link to a shipped article: the scheme (in any case)
// followed by a name of letters, digits and hyphens, optionally a section.
bool isLocalArticle(std::string_view url);

} // namespace glyphora::helplinks
