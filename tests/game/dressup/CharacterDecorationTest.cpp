/*
 * Checks how the mother and baby characters are built over layout skeletons and how their clothes
 * are remembered. Wearing an item changes slot pictures and stores each picture under a key made
 * of the character and the slot; loadClothes later reads those keys and falls back to a default
 * dress. The tests therefore look both at the slots and at the stored values, often through a
 * second character or a fresh load.
 */
#include "game/dressup/BabyDecoration.h"
#include "game/dressup/BabyDecorationConfig.h"
#include "game/dressup/MirelleDecoration.h"
#include "tests/game/dressup/DressedSlots.h"
#include "tests/support/DirectorFixture.h"

#include "engine/core/RefPtr.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dressup_test::showsOwnPicture;
using dressup_test::wears;

class CharacterDecorationTest : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The skeletons and clothes are real assets, so the pack's folder must be searchable
        // before the first createWithFile.
        engine::FileUtils::getInstance()->addSearchPath(std::string(ASSET_PACK_DIR) + "/");
        mirelleSkeleton = RKSkeletonAnimation::createWithFile("game/P008/mirelle", 1);
        babySkeleton = RKSkeletonAnimation::createWithFile("game/P008/baby", 1);
        ASSERT_TRUE(mirelleSkeleton && babySkeleton);
        // Position and name are set so that a test can see them carried over to the character that
        // takes the skeleton's place.
        mirelleSkeleton->setPosition(engine::Vec2(190, 300));
        mirelleSkeleton->setName("mirelleSkeleton");
    }

    // Characters get no parent, so each one is held in kept for the rest of the test. A null
    // result is passed on without being stored.
    template <typename T>
    T* characterOver(RKSkeletonAnimation* skeleton) {
        T* character = T::createCharacterDecoration(skeleton);
        if (character) {
            kept.emplace_back(character);
        }
        return character;
    }

    // The fallback is no picture path, so it tells a key that was never written from one that was.
    static std::string stored(const char* key) { return engine::UserDefault::getInstance()->getStringForKey(key, "<absent>"); }

    engine::RefPtr<RKSkeletonAnimation> mirelleSkeleton;
    engine::RefPtr<RKSkeletonAnimation> babySkeleton;
    // Declared after the skeletons and so destroyed before them, as members go in reverse order.
    std::vector<engine::RefPtr<CharacterDecoration>> kept;
};

TEST_F(CharacterDecorationTest, ACharacterStandsInForTheLayoutSkeletonWithoutJoiningAParent) {
    mirelleSkeleton->setUserTag(7);
    MirelleDecoration* mother = characterOver<MirelleDecoration>(mirelleSkeleton.get());
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->getParent(), nullptr);
    EXPECT_EQ(mother->getPosition(), engine::Vec2(190, 300));
    EXPECT_EQ(mother->getName(), "mirelleSkeleton");
    EXPECT_EQ(mother->getUserTag(), 7);
    // The skeleton is hidden because the character is drawn in its place; with both visible the
    // figure would appear twice.
    EXPECT_FALSE(mirelleSkeleton->isVisible());
    // Both share one data holder, so the skeleton data is not loaded a second time.
    EXPECT_EQ(mother->getSkeletonDataHolder(), mirelleSkeleton->getSkeletonDataHolder()) << "the cache counts it";
    EXPECT_EQ(MirelleDecoration::createCharacterDecoration(nullptr), nullptr);
}

TEST_F(CharacterDecorationTest, WithNothingStoredOnlyTheDefaultDressIsShownAndNothingIsWritten) {
    MirelleDecoration* mother = characterOver<MirelleDecoration>(mirelleSkeleton.get());
    BabyDecoration* baby = characterOver<BabyDecoration>(babySkeleton.get());
    mother->loadClothes();
    baby->loadClothes();
    EXPECT_TRUE(wears(mother, "dress06", "game/P008/mirelle/dress06/clothes01.png"));
    // The mother's default covers dress06 alone; her other slots keep the picture that came with
    // the skeleton.
    for (const char* slot : {"dress01", "dress02", "dress03", "dress05"}) {
        EXPECT_TRUE(showsOwnPicture(mother, slot)) << slot;
    }
    EXPECT_TRUE(wears(baby, "dress03", "game/P008/baby/dress03/clothes01.png"));
    EXPECT_TRUE(showsOwnPicture(baby, "dress01"));
    // The default is applied without being saved, so an absent key keeps meaning that the player
    // has not chosen.
    EXPECT_EQ(stored("mirelle_select_dress06"), "<absent>");
    EXPECT_EQ(stored("baby_select_dress03"), "<absent>");
}

TEST_F(CharacterDecorationTest, WornEarringsAreStoredPerSlotAndComeBackWithTheNextCharacter) {
    // One earring item dresses two slots, dress02 and dress03, and each gets its own key and
    // picture.
    characterOver<MirelleDecoration>(mirelleSkeleton.get())->onWearDecoration("Earrings", "Earrings2");
    EXPECT_EQ(stored("mirelle_select_dress02"), "game/P008/mirelle/dress02/clothes02.png");
    EXPECT_EQ(stored("mirelle_select_dress03"), "game/P008/mirelle/dress03/clothes02.png");

    // A second character over the same skeleton has only the stored keys to go by, which proves
    // that the choice went through storage.
    MirelleDecoration* again = characterOver<MirelleDecoration>(mirelleSkeleton.get());
    again->loadClothes();
    EXPECT_TRUE(wears(again, "dress02", "game/P008/mirelle/dress02/clothes02.png"));
    EXPECT_TRUE(wears(again, "dress03", "game/P008/mirelle/dress03/clothes02.png"));
}

TEST_F(CharacterDecorationTest, TakingOffStoresThePicturesOfNoneAndOnTakeOffStoresNothingShown) {
    MirelleDecoration* mother = characterOver<MirelleDecoration>(mirelleSkeleton.get());
    // Choosing none is itself a choice with its own picture, clothes000, so it is stored and
    // survives the reload below.
    mother->onWearDecoration("HairAccessories", "HairAccessories_None");
    EXPECT_EQ(stored("mirelle_select_dress01"), "game/P008/mirelle/dress01/clothes000.png");

    mother->onWearDecoration("Clothes", "Clothes3");
    // Unlike choosing none, onTakeOff empties the slot, and the next loadClothes puts the default
    // dress back instead of Clothes3.
    mother->onTakeOff("dress06");
    EXPECT_EQ(stored("mirelle_select_dress06"), "");
    EXPECT_EQ(mother->findSlot("dress06")->getAttachment(), nullptr);
    mother->loadClothes();
    EXPECT_TRUE(wears(mother, "dress06", "game/P008/mirelle/dress06/clothes01.png")) << "the default dress again";
    EXPECT_TRUE(wears(mother, "dress01", "game/P008/mirelle/dress01/clothes000.png"));
}

TEST_F(CharacterDecorationTest, UnknownKeysAndSlotsChangeAndStoreNothing) {
    BabyDecoration* baby = characterOver<BabyDecoration>(babySkeleton.get());
    // Three kinds of bad input: an item key that does not exist, a valid picture for a slot the
    // baby cannot dress, and an unknown item to take off.
    baby->onWearDecoration("Clothes", "Clothes33");
    baby->onWear("dress05", "game/P008/baby/dress03/clothes02.png", "Clothes2");
    baby->onTakeOffDecoration("Glasses", "Glasses99");
    EXPECT_EQ(stored("baby_select_dress03"), "<absent>");
    EXPECT_EQ(stored("baby_select_dress05"), "<absent>");
    // Looking up a missing key with a map's operator[] would insert it, so an unchanged size shows
    // that the shared table was only read.
    EXPECT_EQ(BabyDecorationConfig::mapdata.size(), 60u);
    EXPECT_FALSE(baby->isDressableSlot("dress05"));
    EXPECT_TRUE(baby->isDressableSlot("dress03"));
}

TEST_F(CharacterDecorationTest, EachCharacterReadsOnlyItsOwnKeys) {
    // Both characters have slots named dress01 and dress03, so only the key's prefix keeps their
    // clothes apart. Each gets a value in a slot where the other must show no trace of it.
    engine::UserDefault::getInstance()->setStringForKey("baby_select_dress01", "game/P008/baby/dress01/clothes05.png");
    engine::UserDefault::getInstance()->setStringForKey("mirelle_select_dress03", "game/P008/mirelle/dress03/clothes04.png");
    MirelleDecoration* mother = characterOver<MirelleDecoration>(mirelleSkeleton.get());
    BabyDecoration* baby = characterOver<BabyDecoration>(babySkeleton.get());
    mother->loadClothes();
    baby->loadClothes();
    EXPECT_TRUE(showsOwnPicture(mother, "dress01"));
    EXPECT_TRUE(wears(mother, "dress03", "game/P008/mirelle/dress03/clothes04.png"));
    EXPECT_TRUE(wears(baby, "dress01", "game/P008/baby/dress01/clothes05.png"));
    // The mother's stored dress03 must not reach the baby, whose own dress03 still gets the
    // default clothes01.
    EXPECT_TRUE(showsOwnPicture(baby, "dress03") == false && wears(baby, "dress03", "game/P008/baby/dress03/clothes01.png"));
}

} // namespace
