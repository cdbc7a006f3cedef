#pragma once

#include "game/dressup/DecorationRow.h"
#include "game/shell/ConfigDataTemplate.h"

// The mother's decoration table: bracelets, headwear, earrings (two slots) and dresses, each with its
// taking-off row (28 rows). Built in code on first use, rebuilt on a change of language; main thread.
class MirelleDecorationConfig : public DecorationRow, public ConfigDataTemplate<MirelleDecorationConfig> {
public:
    static constexpr const char* CHARACTER = "mirelle";

    explicit MirelleDecorationConfig(DecorationRow row) : DecorationRow(std::move(row)) {}

    static void InitData();
};
