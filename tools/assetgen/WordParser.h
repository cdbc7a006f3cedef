#pragma once

#include "tools/assetgen/PackSpec.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// The small value forms of the description lines: numbers, "x,y" pairs, "WxH" sizes, lists and
// key=value options.
class WordParser {
public:
    static std::optional<double> number(const std::string& word);
    static std::optional<int> integer(const std::string& word);
    static std::optional<std::pair<double, double>> pair(const std::string& word);
    static std::optional<std::pair<int, int>> size(const std::string& word); // "120x80", both above 0
    static bool isSize(const std::string& word);
    static std::vector<std::string> list(const std::string& word, char separator);
    // Words from `first` on: "key=value" or a bare "key".
    static Options options(const std::vector<std::string>& words, std::size_t first);
    // Splits a line at blanks; double quotes keep blanks inside one word and are dropped.
    static std::vector<std::string> split(const std::string& line);
};

} // namespace assetgen
