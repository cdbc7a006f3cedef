/*
 * Turns single words of a description line into typed values, and cuts the line into those words
 * first. The number forms return an empty optional unless the whole word fits, so callers can test
 * a word without catching exceptions. Pairs and sizes cut the word once and hand both halves to
 * the scalar parsers, whose strictness they inherit. No state is kept between calls.
 */
#include "tools/assetgen/WordParser.h"

#include <charconv>
#include <cmath>

namespace assetgen {

std::optional<double> WordParser::number(const std::string& word) {
    double value = 0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    // std::from_chars takes no leading plus, so "+5" is read from the 5 on.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The end test rejects trailing text such as "12px"; from_chars also reads "inf" and "nan",
    // which the finite test turns away.
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> WordParser::integer(const std::string& word) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || word.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<double, double>> WordParser::pair(const std::string& word) {
    auto comma = word.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    // Only the first comma cuts, so "1,2,3" leaves "2,3" for the second half, and that fails as a
    // number.
    auto a = number(word.substr(0, comma));
    auto b = number(word.substr(comma + 1));
    if (!a || !b) {
        return std::nullopt;
    }
    return std::make_pair(*a, *b);
}

std::optional<std::pair<int, int>> WordParser::size(const std::string& word) {
    auto cross = word.find('x');
    if (cross == std::string::npos) {
        return std::nullopt;
    }
    auto w = integer(word.substr(0, cross));
    auto h = integer(word.substr(cross + 1));
    if (!w || !h || *w <= 0 || *h <= 0) {
        return std::nullopt;
    }
    return std::make_pair(*w, *h);
}

bool WordParser::isSize(const std::string& word) {
    return size(word).has_value();
}

std::vector<std::string> WordParser::list(const std::string& word, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= word.size()) {
        auto at = word.find(separator, start);
        if (at == std::string::npos) {
            at = word.size();
        }
        // Empty parts are dropped: "a,,b" gives a and b, and an empty word gives an empty list.
        if (at > start) {
            parts.push_back(word.substr(start, at - start));
        }
        start = at + 1;
    }
    return parts;
}

Options WordParser::options(const std::vector<std::string>& words, std::size_t first) {
    Options result;
    for (std::size_t i = first; i < words.size(); ++i) {
        auto equals = words[i].find('=');
        if (equals == std::string::npos) {
            result[words[i]] = "";
        } else {
            // Cutting at the first equals sign lets a value hold more of them: "a=b=c" gives key
            // "a" with value "b=c".
            result[words[i].substr(0, equals)] = words[i].substr(equals + 1);
        }
    }
    return result;
}

std::vector<std::string> WordParser::split(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts a word even with nothing inside, so "" yields an empty word instead
            // of vanishing.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) {
                words.push_back(current);
                current.clear();
                inWord = false;
            }
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(current);
    }
    return words;
}

} // namespace assetgen
