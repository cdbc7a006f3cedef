#pragma once

#include "game/dressup/DecorationRow.h"
#include "game/shell/ConfigDataTemplate.h"

// The baby's decoration table: headdresses, glasses and dresses (the pyjamas "Clothes23" to
// "Clothes32" among them, pictures 301 to 310), each with its taking-off row (60 rows). Built in code
// on first use, rebuilt on a change of language; main thread.
class BabyDecorationConfig : public DecorationRow, public ConfigDataTemplate<BabyDecorationConfig> {
public:
    static constexpr const char* CHARACTER = "baby";

    explicit BabyDecorationConfig(DecorationRow row) : DecorationRow(std::move(row)) {}

    static void InitData();
};
