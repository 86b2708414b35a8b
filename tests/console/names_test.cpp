// The built-in table of the bright stars' proper names: every navigational
// star of the nautical almanacs and Polaris, with the Bayer names that star
// atlases give them.
#include <gtest/gtest.h>

#include <string>

#include "console/names.h"

namespace {

TEST(StarNames, TheNavigationalStarsAndPolarisHaveTheirBayerNames) {
    // The 58 navigational stars as the Nautical Almanac numbers them, and Polaris.
    const struct {
        const char *proper, *bayer;
    } stars[] = {
        {"Alpheratz", "alAnd"},     {"Ankaa", "alPhe"},        {"Schedar", "alCas"},
        {"Diphda", "beCet"},        {"Achernar", "alEri"},     {"Hamal", "alAri"},
        {"Acamar", "thEri"},        {"Menkar", "alCet"},       {"Mirfak", "alPer"},
        {"Aldebaran", "alTau"},     {"Rigel", "beOri"},        {"Capella", "alAur"},
        {"Bellatrix", "gaOri"},     {"Elnath", "beTau"},       {"Alnilam", "epOri"},
        {"Betelgeuse", "alOri"},    {"Canopus", "alCar"},      {"Sirius", "alCMa"},
        {"Adhara", "epCMa"},        {"Procyon", "alCMi"},      {"Pollux", "beGem"},
        {"Avior", "epCar"},         {"Suhail", "laVel"},       {"Miaplacidus", "beCar"},
        {"Alphard", "alHya"},       {"Regulus", "alLeo"},      {"Dubhe", "alUMa"},
        {"Denebola", "beLeo"},      {"Gienah", "gaCrv"},       {"Acrux", "alCru"},
        {"Gacrux", "gaCru"},        {"Alioth", "epUMa"},       {"Spica", "alVir"},
        {"Alkaid", "etUMa"},        {"Hadar", "beCen"},        {"Menkent", "thCen"},
        {"Arcturus", "alBoo"},      {"Rigil Kentaurus", "alCen"}, {"Zubenelgenubi", "alLib"},
        {"Kochab", "beUMi"},        {"Alphecca", "alCrB"},     {"Antares", "alSco"},
        {"Atria", "alTrA"},         {"Sabik", "etOph"},        {"Shaula", "laSco"},
        {"Rasalhague", "alOph"},    {"Eltanin", "gaDra"},      {"Kaus Australis", "epSgr"},
        {"Vega", "alLyr"},          {"Nunki", "siSgr"},        {"Altair", "alAql"},
        {"Peacock", "alPav"},       {"Deneb", "alCyg"},        {"Enif", "epPeg"},
        {"Al Na'ir", "alGru"},      {"Fomalhaut", "alPsA"},    {"Scheat", "bePeg"},
        {"Markab", "alPeg"},        {"Polaris", "alUMi"},
    };
    EXPECT_EQ(sizeof stars / sizeof stars[0], 59u);
    for (const auto &s : stars) {
        const char *b = bayerof(s.proper);
        ASSERT_NE(b, nullptr) << s.proper;
        EXPECT_STREQ(b, s.bayer) << s.proper;
    }
    // Case and blanks do not matter; an unknown name has none.
    EXPECT_STREQ(bayerof("  kaus  AUSTRALIS"), "epSgr");
    EXPECT_EQ(bayerof("Sirius B"), nullptr);
    // Back from the catalogues' Bayer names, the digit of a pair's star included.
    EXPECT_STREQ(properof("alCMa"), "Sirius");
    EXPECT_STREQ(properof("al1Cen"), "Rigil Kentaurus");
    EXPECT_EQ(properof("omCet"), nullptr);
}

}  // namespace
