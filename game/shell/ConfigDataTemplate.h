#pragma once

#include "game/shell/ConfigLanguageSetting.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The storage of a static table filled in code. A row type T derives from ConfigDataTemplate<T>, has
// its key string as first field, and a static InitData() that starts with `if (!beginBuild()) return;`
// and then adds its rows with insert(). A table is built on first use and again whenever the language
// name differs from the one it was built for; a rebuild deletes the old rows.
template <typename T>
class ConfigDataTemplate {
public:
    // The table, in byte order of the keys; it owns its rows.
    inline static std::map<std::string, std::unique_ptr<T>> mapdata;
    // The result of the last Lis() call; refers to rows of mapdata.
    inline static std::vector<T*> arr;
    inline static std::string lastLoadLanguage;
    inline static bool isInstance = false;

    // The rows of one key group, in key order: the rows whose key is the prefix or starts with the
    // prefix and a colon ("Common" and "Common:" list the same rows). The list is shared and refilled by
    // the next call.
    static const std::vector<T*>& Lis(std::string prefix) {
        T::InitData();
        arr.clear();
        if (prefix.empty() || prefix.back() != ':') {
            prefix += ':';
        }
        for (const auto& [key, row] : mapdata) {
            if ((key + ':').starts_with(prefix)) {
                arr.push_back(row.get());
            }
        }
        return arr;
    }

    // The row of a key after building the table; null when there is none.
    static T* find(const std::string& key) {
        T::InitData();
        auto found = mapdata.find(key);
        return found == mapdata.end() ? nullptr : found->second.get();
    }

protected:
    // True when the caller must fill the table now: it was never built, or was built for another
    // language (its rows are then gone).
    static bool beginBuild() {
        std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (language != lastLoadLanguage) {
            isInstance = false;
        }
        if (isInstance) {
            return false;
        }
        arr.clear();
        mapdata.clear();
        lastLoadLanguage = language;
        isInstance = true;
        return true;
    }

    // The first row of a key stays; a later one with the same key is dropped.
    static void insert(std::unique_ptr<T> row) {
        std::string key = row->key;
        mapdata.try_emplace(std::move(key), std::move(row));
    }
};
