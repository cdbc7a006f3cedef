#pragma once

#include "game/shell/ConfigDataTemplate.h"

#include <string>

// The dress-up scene's eight lists: per list and index (key "<list>:<index>") the icon shown and the
// category and item words naming the decoration it puts on. Lists 1 to 4 name rows of the mother's
// table, 5 to 8 rows of the baby's. Lis() answers in byte order of the keys ("5:10" before "5:2"): a
// reader wanting the list order builds the keys for index 0 upward (listKey()). Built in code on first use,
// rebuilt on a change of language; main thread.
class DecorationScrollConfig : public ConfigDataTemplate<DecorationScrollConfig> {
public:
    static constexpr const char* CANCEL_ICON = "game/P008/cancel.png";
    static constexpr int LIST_COUNT = 8;

    std::string key;
    std::string icon;
    std::string category;
    std::string item;

    DecorationScrollConfig(std::string rowKey, std::string rowIcon, std::string rowCategory, std::string rowItem)
        : key(std::move(rowKey)), icon(std::move(rowIcon)), category(std::move(rowCategory)), item(std::move(rowItem)) {}

    static void InitData();
    // "<list>:<index>".
    static std::string listKey(int list, int index);
    // The row at that place of the list, null when there is none.
    static DecorationScrollConfig* at(int list, int index);
    // The number of rows of the list.
    static int countOf(int list);

private:
    struct List;
    static void insertList(const List& list);
};
