/*
 * Splits an area text at single blanks and judges the parts against each screen's rule.
 */
#include "parcel/AreaText.h"

std::vector<std::string> AreaText::parts(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    // Each blank ends one part, so "a  b" gives "a", "" and "b".
    for (auto blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
        out.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    // The text after the last blank is always added, so "" gives one empty part and "a " gives "a"
    // and "".
    out.push_back(text.substr(start));
    return out;
}

bool AreaText::isComplete(const std::string& text) {
    const std::vector<std::string> all = parts(text);
    // The first three parts must not be empty; any parts after them are allowed.
    return all.size() >= 3 && !all[0].empty() && !all[1].empty() && !all[2].empty();
}

bool AreaText::hasParts(const std::string& text, std::size_t count) {
    return !text.empty() && parts(text).size() >= count;
}

std::string AreaText::withoutEvery(std::string text, const std::string& part) {
    // find with an empty pattern always matches, so without this guard the loop would never end.
    if (part.empty()) return text;
    // The search resumes at the same position after each erase, so withoutEvery("aab", "a") gives
    // "b".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}
