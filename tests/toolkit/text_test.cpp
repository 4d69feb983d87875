// Windows-1252 conversion: every byte survives both ways.
#include "toolkit/xvt_qt.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. Byte 0 is among the 256, so the conversion must go by length and not stop at a null.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    QString text = xvt_text(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(xvt_bytes(text), all);
}

TEST(Windows1252, KnownCharacters) {
    struct row {
        unsigned char byte;
        char16_t unicode;
    };
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page and map to the code
    // point of the same number. 0x80, 0x92 and 0x9F move elsewhere.
    const row rows[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x9D, 0x009D}, {0x92, 0x2019}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const row& r : rows) {
        char byte = static_cast<char>(r.byte);
        QString text = xvt_text(&byte, 1);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), r.unicode) << "byte " << int(r.byte);
    }
}

TEST(Windows1252, UnrepresentableBecomesQuestionMark) {
    // The literal is split because a "b" right after \xAC would be read as another hex digit.
    EXPECT_EQ(xvt_bytes(QString::fromUtf8("a\xE2\x82\xAC"
                                          "b\xE4\xB8\xAD")),
              std::string("a\x80"
                          "b?"));
    EXPECT_EQ(xvt_bytes(QString(QChar(0x0080))), "?");  // U+0080 is not the euro's byte
    // A character outside the first plane is one character, not two.
    EXPECT_EQ(xvt_bytes(QString::fromUtf8("x\xF0\x9F\x98\x80y")), "x?y");
}

TEST(Windows1252, NullIsEmpty) { EXPECT_TRUE(xvt_text(static_cast<const char*>(nullptr)).isEmpty()); }

TEST(FileSystemNames, PathsKeepTheirBytes) {
    // Here é is two bytes, C3 A9, while Windows-1252 has the single byte E9.
    std::string utf8_name = "/tmp/caf\xC3\xA9.crd";
    EXPECT_EQ(xvt_path_bytes(xvt_path_text(utf8_name)), utf8_name);
}
