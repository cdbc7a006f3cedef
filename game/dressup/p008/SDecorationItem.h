#pragma once

#include <string>

// What one icon of the dress-up lists puts on: its list row's icon, category and item words and the
// number of its list (1 to 8). Attached to the icon as its engine user data; the scene owns the
// records and frees them with itself.
struct SDecorationItem {
    std::string icon;
    std::string category;
    std::string item;
    int listType = 0;
};
