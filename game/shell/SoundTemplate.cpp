/*
 * Builds the game's sound table, giving each sound key its files, timing, loop flag and exclusion
 * list. InitData drives the work: once beginBuild agrees, it indexes the timing groups by key,
 * turns each row of the file table into a SoundTemplate and passes it to insert. The file table
 * and the timing table are joined only by the spelling of the key. A row without a timing keeps
 * the SoundTemplate defaults, and a timing whose key has no row has no effect.
 */
#include "game/shell/SoundTemplate.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace {

// Pairs a key with its files and nothing more; whatever differs from the defaults sits in
// kTimings. Adding an ordinary sound therefore takes one line in kRows.
struct Row {
    // A group and a name joined by a colon. Callers and kTimings repeat this text letter by
    // letter, odd spellings such as "Common:pickRong" and "P001:friut" included, so a key can only
    // be renamed in all those places together.
    const char* key;
    // One path, or several joined by colons, so a path must not contain a colon itself.
    // "P001:voice01" lists two files and "P008:voice31" five. Different keys may name the same
    // file, as "Common:button" and "Common:button01" do.
    const char* files;
};

// Every key the game plays, in table order.
const Row kRows[] = {
        // BG
        {"BG:bg001", "sound/BGM_01.mp3"},
        {"BG:bg002", "sound/BGM_02.mp3"},
        {"BG:bg003", "sound/BGM_03.mp3"},
        {"BG:bg004", "sound/BGM_04.mp3"},
        // Common
        {"Common:button01", "sound/Common_button.mp3"},
        {"Common:button", "sound/Common_button.mp3"},
        {"Common:button02", "sound/Common_button2.mp3"},
        {"Common:windowIn", "sound/Common_popup.mp3"},
        {"Common:windowOut", "sound/Common_close.mp3"},
        {"Common:slideIn", "sound/Common_slidein.mp3"},
        {"Common:slideOut", "sound/Common_slideout.mp3"},
        {"Common:subjectIn", "sound/Common_subjectin.mp3"},
        {"Common:subjectOut", "sound/Common_subjectout.mp3"},
        {"Common:pickRight", "sound/Common_pickright.mp3"},
        {"Common:pickRong", "sound/Common_pickwrong.mp3"},
        {"Common:finish", "sound/Common_finish.mp3"},
        {"Common:camera", "sound/Common_camera.wav"},
        {"Common:tips01", "sound/Common_tips01.mp3"},
        {"Common:tips02", "sound/Common_tips02.mp3"},
        {"Common:bling", "sound/Common_bling.mp3"},
        {"Common:bling2", "sound/Common_bling2.mp3"},
        {"Common:star", "sound/Common_star.mp3"},
        {"Common:unlock", "sound/Common_bling2.mp3"},
        {"Common:shine", "sound/Common_shine.mp3"},
        {"Common:metalput", "sound/Common_metalput.mp3"},
        {"Common:close", "sound/Common_close.mp3"},
        {"Common:popup", "sound/Common_popup.mp3"},
        {"Common:cute", "sound/Common_tips02.mp3"},
        // General
        {"General:stroke", "sound/General_stroke.mp3"},
        {"General:comb", "sound/General_comb.mp3"},
        {"General:change", "sound/General_change.mp3"},
        {"General:bi", "sound/General_instrument.mp3"},
        {"General:bottle", "sound/General_openbottle.mp3"},
        {"General:switch", "sound/General_switch.mp3"},
        {"General:lullaby", "sound/music_sleep.mp3"},
        {"General:babyClap", "sound/P005_babyexciting_01.mp3:sound/P005_babyexciting_02.mp3"},
        {"General:babyCry", "sound/P005_babycry01.mp3"},
        {"General:babyExciting", "sound/P005_babyexciting_01.mp3"},
        {"General:babyLaugh", "sound/P005_babylaugh.mp3"},
        {"General:babySmile", "sound/P005_babysmile.mp3"},
        {"General:babyUnhappy", "sound/P005_babyunhappy.mp3"},
        {"General:mirellePain", "sound/General_anildle04.mp3"},
        {"General:mirelleleld", "sound/General_anildle04.mp3"},
        {"General:mirelleSad", "sound/General_sight.mp3"},
        // Homepage
        {"Homepage:voice38", "sound/voice_title.mp3"},
        // P001
        {"P001:mp3music1", "sound/music_mp3_01.mp3"},
        {"P001:mp3music2", "sound/music_mp3_02.mp3"},
        {"P001:mp3music3", "sound/music_mp3_03.mp3"},
        {"P001:voice01", "sound/voice_01_1.mp3:sound/voice_01_2.mp3"},
        {"P001:idea", "sound/Common_tips01.mp3"},
        {"P001:creamOpen", "sound/General_open3.mp3"},
        {"P001:extrude", "sound/General_unguent.mp3"},
        {"P001:smear", "sound/General_unguent.mp3"},
        {"P001:voice03", "sound/voice_03.mp3"},
        {"P001:voice04", "sound/voice_04_1.mp3:sound/voice_04_2.mp3"},
        {"P001:eat", "sound/P001_eat.mp3"},
        {"P001:voice02", "sound/voice_02_1.mp3:sound/voice_02_2.mp3:sound/voice_02_3.mp3"},
        {"P001:friut", "sound/P001_fruit.mp3"},
        {"P001:cover", "sound/P001_cover.mp3"},
        {"P001:shake", "sound/P001_stir.mp3"},
        {"P001:pouring", "sound/P001_pouring.mp3"},
        {"P001:hit", "sound/P001_hit.mp3"},
        {"P001:drink", "sound/P001_drink.mp3"},
        {"P001:mirelleSad", "sound/General_sight.mp3"},
        {"P001:voice05", "sound/voice_05.mp3"},
        {"P001:voice37", "sound/voice_37.mp3"},
        {"P001:voice06", "sound/voice_06_1.mp3:sound/voice_06_2.mp3"},
        // P002
        {"P002:voice07", "sound/voice_07.mp3"},
        {"P002:gulp", "sound/P002_gulp.mp3"},
        {"P002:drop", "sound/P002_drop.mp3"},
        {"P002:Bultrasonic", "sound/P002_Bultrasonic.mp3"},
        {"P002:voice09", "sound/voice_09.mp3"},
        {"P002:echometer01", "sound/P002_echometer01.mp3"},
        {"P002:echometer02", "sound/P002_echometer02.mp3"},
        {"P002:sphygmomanometer01", "sound/P002_meter01.mp3"},
        {"P002:sphygmomanometer02", "sound/P002_meter02.mp3"},
        {"P002:voice08", "sound/voice_08.mp3"},
        // P003
        {"P003:voice10", "sound/voice_10.mp3"},
        {"P003:windbell", "sound/P003_windbell_1.mp3:sound/P003_windbell_2.mp3"},
        {"P003:pillow", "sound/Common_tips02.mp3"},
        {"P003:voice06", "sound/voice_06_1.mp3:sound/voice_06_2.mp3"},
        // P004
        {"P004:voice11", "sound/voice_11.mp3"},
        {"P004:jewelry", "sound/P004_jewelry.mp3"},
        {"P004:inlay", "sound/P004_inlay.mp3"},
        {"P004:voice12", "sound/voice_12.mp3"},
        {"P004:clysis", "sound/P004_clysis.mp3"},
        {"P004:voice13", "sound/voice_13.mp3"},
        {"P004:pull", "sound/P004_pull.mp3"},
        {"P004:push01", "sound/P004_push01.mp3"},
        {"P004:push02", "sound/P004_push02.mp3"},
        {"P004:breathe", "sound/P004_breathe.mp3"},
        {"P004:surgicalDrape", "sound/P004_surgicaldrape.mp3"},
        {"P004:cell", "sound/Common_tips03.mp3"},
        {"P004:metalput", "sound/Common_metalput.mp3"},
        // P005
        {"P005:voice14", "sound/voice_14.mp3"},
        {"P005:voice15", "sound/voice_15.mp3"},
        {"P005:voice17", "sound/voice_17.mp3"},
        {"P005:voice16", "sound/voice_16.mp3"},
        {"P005:voice18", "sound/voice_18.mp3"},
        {"P005:push01", "sound/P004_push01.mp3"},
        {"P005:slide", "sound/P005_slide.mp3"},
        {"P005:write", "sound/P005_write.mp3"},
        {"P005:voice19", "sound/voice_19.mp3"},
        {"P005:babycloth", "sound/P005_babycloth_01.mp3:sound/P005_babycloth_02.mp3"},
        {"P005:babycloth1", "sound/P005_babycloth1.mp3"},
        {"P005:voice20", "sound/voice_20.mp3"},
        {"P005:babyClap", "sound/P005_babyexciting_01.mp3:sound/P005_babyexciting_02.mp3"},
        {"P005:babyCry", "sound/P005_babycry_01.mp3:sound/P005_babycry_02.mp3"},
        {"P005:babyExciting", "sound/P005_babyexciting_01.mp3"},
        {"P005:babyLaugh", "sound/P005_babylaugh.mp3"},
        {"P005:babySmile", "sound/P005_babysmile.mp3"},
        {"P005:babyUnhappy", "sound/P005_babyunhappy.mp3"},
        {"P005:babySleep", "sound/P005_babysleep.mp3"},
        {"P005:babySuck", "sound/P007_suck.mp3"},
        {"P005:unguent", "sound/General_unguent.mp3"},
        {"P005:babySmile1", "sound/P005_babysmile.mp3:sound/P005_babylaugh.mp3:sound/P005_babyexciting_02.mp3"},
        // P006
        {"P006:falling", "sound/P006_falling.mp3"},
        {"P006:spray", "sound/P006_fallingwater.mp3"},
        {"P006:voice21", "sound/voice_21.mp3"},
        {"P006:water", "sound/P006_water.mp3"},
        {"P006:soap", "sound/P006_soap.mp3"},
        {"P006:bubble", "sound/P006_bubble.mp3"},
        {"P006:voice23", "sound/voice_23.mp3"},
        {"P006:latex", "sound/P006_latex_01.mp3:sound/P006_latex_02.mp3:sound/P006_latex_03.mp3"},
        {"P006:stroke", "sound/General_stroke.mp3"},
        {"P006:voice24", "sound/voice_24.mp3"},
        {"P006:comb", "sound/General_comb.mp3"},
        {"P006:voice25", "sound/voice_25.mp3"},
        {"P006:fallingwater", "sound/P006_babywater.mp3"},
        // P007
        {"P007:crampOut", "sound/P007_crampout.mp3"},
        {"P007:clean", "sound/General_stroke.mp3"},
        {"P007:throw", "sound/Common_subjectout.mp3"},
        {"P007:coverUp", "sound/General_open1.mp3"},
        {"P007:open", "sound/General_open3.mp3"},
        {"P007:spoon01", "sound/P007_spoon01.mp3"},
        {"P007:spoon02", "sound/P007_spoon02.mp3"},
        {"P007:shark", "sound/P007_shake.mp3"},
        {"P007:suck", "sound/P007_suck.mp3"},
        {"P007:durty", "sound/P007_durty.mp3"},
        {"P007:nappy", "sound/P007_nappy.mp3"},
        {"P007:quilt", "sound/P007_quilt.mp3"},
        {"P007:flour", "sound/P007_flour.mp3"},
        {"P007:switch", "sound/General_switch.mp3"},
        {"P007:gulp", "sound/P007_gulp.mp3"},
        {"P007:voice26", "sound/voice_26.mp3"},
        {"P007:voice27", "sound/voice_27.mp3"},
        {"P007:voice28", "sound/voice_28.mp3"},
        {"P007:voice29", "sound/voice_29.mp3"},
        // P008
        {"P008:voice30", "sound/voice_30.mp3"},
        {"P008:voice31", "sound/voice_31_1.mp3:sound/voice_31_2.mp3:sound/voice_31_3.mp3:sound/voice_31_4.mp3:sound/voice_31_5.mp3"},
        {"P008:takeoff", "sound/P008_takeoff.mp3"},
        // P009
        {"P009:voice32", "sound/voice_32.mp3"},
        {"P009:outdoor", "sound/P009_outdoor_01.mp3"},
        {"P009:voice33", "sound/voice_33.mp3"},
        {"P009:bear", "sound/P009_bear.mp3"},
        {"P009:voice34", "sound/voice_34.mp3"},
        {"P009:beach", "sound/P009_beach_01.mp3:sound/P009_beach_02.mp3"},
        {"P009:voice35", "sound/voice_35.mp3"},
        {"P009:palace", "sound/P009_palace01.mp3:sound/P009_palace02.mp3"},
        {"P009:voice36", "sound/voice_36.mp3"},
        {"P009:Christmas", "sound/P009_Christmas.mp3"},
};

// Stands for the row's own key in an exclusion list.
constexpr const char* kItself = nullptr;

// The rows whose timing, loop flag or exclusion list differ from the defaults.
struct Timing {
    // The keys that share the values below; each should match a key in kRows exactly. The lists
    // are initialised in place inside kTimings, so their backing arrays live as long as the table
    // does. Filling this field from a temporary list later on would leave it dangling.
    std::initializer_list<const char*> keys;
    // A group replaces all four values at once. A 0 here is written to the sound as 0 and does not
    // mean that the default is kept, so a group that only needs a delay must still state the other
    // three correctly.
    float duration;
    float delay;
    // Set for sounds such as "General:lullaby" and "P006:water". Looping sounds that share their
    // other values can sit in one group, but "General:babyCry" needs its own because its exclusion
    // list differs.
    bool loop;
    // Either a list of full keys or kItself, which makeRow replaces with the row's own key. The
    // entries are separated by commas, since the colon is already part of every key.
    const char* exclusion;
};

// Four groups share this list because the voices differ only in duration. Each voice finds its own
// key in it too, unlike "P002:voice09", whose list names two other voices but not itself.
constexpr const char* kP007Voices = "P007:voice26,P007:voice27,P007:voice28,P007:voice29";
// Used by a single group that holds the same five keys, so a new voice for this scene has to be
// added both here and there.
constexpr const char* kP009Voices = "P009:voice32,P009:voice33,P009:voice34,P009:voice35,P009:voice36";
// Shared by two groups: "General:babyCry", which loops, and the other four, which have a duration
// of 1. "General:babyClap" is neither in this list nor in any timing group, so it keeps the
// defaults.
constexpr const char* kGeneralBaby =
    "General:babyCry,General:babyExciting,General:babyLaugh,General:babySmile,General:babyUnhappy";
// Names only P005 keys, although the General list has the same five names after the colon.
// "P005:babySmile1" uses this list without being named in it, so its own key is not among its
// exclusions.
constexpr const char* kP005Baby = "P005:babyCry,P005:babyExciting,P005:babyLaugh,P005:babySmile,P005:babyUnhappy";

// One entry for each set of values, applied to all the keys it lists. For example, "P005:voice15"
// and "P005:voice17" both get duration 4, delay 0.5, no loop and a list naming the two of them. To
// change one key alone, take it out of its group and give it an entry of its own; adding a second
// entry further down would have no effect while the first still lists it.
const Timing kTimings[] = {
    {{"General:lullaby", "P001:mp3music1", "P001:mp3music2", "P001:mp3music3", "P001:shake", "P002:Bultrasonic",
      "P006:water", "P007:suck", "P007:gulp"},
     0.0f, 0.0f, true, ""},
    {{"Common:shine"}, 0.0f, 0.3f, false, ""},
    {{"P001:friut", "P007:spoon01", "P007:flour"}, 0.0f, 0.5f, false, ""},
    {{"P007:spoon02"}, 0.0f, 0.3f, false, ""},
    {{"P002:echometer02"}, 0.0f, 1.0f, false, ""},
    {{"P005:write"}, 0.0f, 1.2f, false, ""},
    {{"P007:switch"}, 0.7f, 0.0f, false, ""},
    {{"Common:pickRight", "General:stroke", "General:comb", "General:bottle", "P004:metalput", "P005:babycloth",
      "P005:babycloth1", "P005:unguent", "P006:soap", "P006:latex", "P006:stroke", "P007:clean", "P007:nappy"},
     0.7f, 0.0f, false, kItself},
    {{"P006:spray"}, 0.6f, 0.0f, false, kItself},
    {{"Common:windowIn", "Common:windowOut", "Common:bling", "Common:bling2", "P001:smear", "P008:takeoff"}, 1.0f,
     0.0f, false, kItself},
    {{"P003:windbell"}, 1.2f, 0.0f, false, kItself},
    {{"P003:pillow"}, 0.7f, 0.6f, false, kItself},
    {{"P001:voice02", "P003:voice06", "P008:voice31"}, 2.0f, 0.0f, false, kItself},
    {{"P001:voice05"}, 2.5f, 0.0f, false, kItself},
    {{"Common:pickRong", "P002:voice07"}, 5.0f, 0.0f, false, kItself},
    {{"P006:comb"}, 0.0f, 0.0f, false, kItself},
    {{"Common:metalput"}, 0.0f, 0.0f, false, "P004:metalput"},
    {{"P001:voice01"}, 0.0f, 0.0f, false, "P001:voice01,P001:voice03,P001:voice04"},
    {{"P001:voice03", "P001:voice04"}, 3.0f, 0.0f, false, "P001:voice03,P001:voice04"},
    {{"P001:voice37"}, 3.0f, 0.0f, false, "P001:voice37,P001:voice06"},
    {{"P001:voice06"}, 2.5f, 0.0f, false, "P001:voice37,P001:voice06"},
    {{"P002:voice09"}, 0.0f, 0.0f, false, "P002:voice08,P002:voice07"},
    {{"P002:voice08"}, 0.0f, 0.0f, false, "P002:voice09,P002:voice07"},
    {{"P004:voice12"}, 4.0f, 0.0f, false, "P004:voice12,P004:voice13"},
    {{"P004:voice13"}, 3.0f, 0.0f, false, "P004:voice12,P004:voice13"},
    {{"P005:voice15", "P005:voice17"}, 4.0f, 0.5f, false, "P005:voice15,P005:voice17"},
    {{"P007:voice26"}, 3.0f, 0.0f, false, kP007Voices},
    {{"P007:voice27"}, 4.5f, 0.0f, false, kP007Voices},
    {{"P007:voice28"}, 6.5f, 0.0f, false, kP007Voices},
    {{"P007:voice29"}, 4.0f, 0.0f, false, kP007Voices},
    {{"P008:voice30"}, 0.0f, 0.0f, false, "P008:voice31"},
    {{"P009:voice32", "P009:voice33", "P009:voice34", "P009:voice35", "P009:voice36"}, 3.5f, 0.0f, false,
     kP009Voices},
    {{"General:babyCry"}, 0.0f, 0.0f, true, kGeneralBaby},
    {{"General:babyExciting", "General:babyLaugh", "General:babySmile", "General:babyUnhappy"}, 1.0f, 0.0f,
     false, kGeneralBaby},
    {{"P005:babyCry"}, 3.0f, 0.0f, false, kP005Baby},
    {{"P005:babyExciting", "P005:babyLaugh", "P005:babySmile", "P005:babyUnhappy"}, 2.0f, 0.0f, false, kP005Baby},
    {{"P005:babySmile1"}, 5.0f, 0.0f, false, kP005Baby},
};

// Turns the groups into an index with one entry per key, so InitData needs a single lookup for
// each row. The first group alone yields nine entries that point at the same Timing. The pointers
// lead into kTimings, which is static, so they stay valid after this function returns.
std::map<std::string, const Timing*> timingsByKey() {
    std::map<std::string, const Timing*> byKey;
    // The reference matters: with a copy, the address stored below would point at a loop variable
    // that is gone after each round.
    for (const Timing& timing : kTimings) {
        for (const char* key : timing.keys) {
            // emplace keeps an existing entry, so a key listed in two groups takes its values from
            // the earlier one and the later is ignored without a message.
            byKey.emplace(key, &timing);
        }
    }
    return byKey;
}

// Makes the entry for one row; timing may be null. "Common:pickRight" comes out with duration 0.7,
// delay 0, no loop and itself as its exclusion. "P001:eat" is in no group, so only its key, files
// and mode are set.
std::unique_ptr<SoundTemplate> makeRow(const Row& row, const Timing* timing) {
    auto sound = std::make_unique<SoundTemplate>();
    sound->key = row.key;
    sound->files = row.files;
    // The same for every row, whether it lists one file or several. A sound that needs another
    // mode would first need a field for it in Row or Timing.
    sound->mode = "NoRepetitionRandom";
    // Without a timing, the four fields keep what a new SoundTemplate starts with.
    if (timing) {
        sound->duration = timing->duration;
        sound->delay = timing->delay;
        sound->loop = timing->loop;
        // Compares pointers, not text: kItself is null. It has to be replaced here, since a null
        // pointer is not valid text for a string. For "P001:voice05" the result is "P001:voice05",
        // so one group can serve many keys that each exclude themselves.
        sound->exclusion = timing->exclusion == kItself ? row.key : timing->exclusion;
    }
    return sound;
}

} // namespace

// Fills the table in the order of kRows. When beginBuild returns false nothing is inserted and the
// table is left as it stands.
void SoundTemplate::InitData() {
    if (!beginBuild()) {
        return;
    }
    // Needed only while the rows are built. The finished sounds take their values from the Timing
    // entries and hold no pointer to this map.
    const std::map<std::string, const Timing*> timings = timingsByKey();
    // The loop follows the rows and not the timings, so a misspelt key in kTimings goes unnoticed:
    // its values are dropped and the intended row keeps the defaults. Check the spelling against
    // kRows when a timing seems to be ignored.
    for (const Row& row : kRows) {
        // The row's key becomes a std::string for this lookup, so the text is compared, exactly
        // and with regard to case.
        auto timing = timings.find(row.key);
        insert(makeRow(row, timing == timings.end() ? nullptr : timing->second));
    }
}

// Expects the full key with its group, as in "Common:star"; the null result of find is the whole
// test.
bool SoundTemplate::hasSoundKey(const std::string& key) { return find(key) != nullptr; }
