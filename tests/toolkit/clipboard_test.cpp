// Clipboard text through CB_MALLOC and CB_PUT, and back through CB_GET.
#include "toolkit/xvt_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

bool put_text(const std::string& bytes, int32_t size) {
    if (CB_OPEN(1) == 0) return false;
    char* block = CB_MALLOC(size);
    if (block == nullptr) {
        CB_CLOSE();
        return false;
    }
    std::memcpy(block, bytes.data(), std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(size)));
    int ok = CB_PUT(0, nullptr, size, nullptr);
    CB_CLOSE();
    return ok != 0;
}

std::string get_text(int32_t* size) {
    EXPECT_NE(CB_OPEN(0), 0);
    char* text = CB_GET(0, nullptr, size);
    std::string bytes = text != nullptr ? std::string(text, static_cast<std::size_t>(*size)) : "<none>";
    CB_CLOSE();
    return bytes;
}

}  // namespace

TEST(Clipboard, EveryNonZeroByteRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string block = all + '\0';
    ASSERT_TRUE(put_text(block, static_cast<int32_t>(block.size())));
    EXPECT_EQ(CB_FORMAT_AVAIL(0, nullptr), 1);
    int32_t size = 0;
    EXPECT_EQ(get_text(&size), all);
    EXPECT_EQ(size, 255);
    // What other programs see is Unicode text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), xvt_text(all));
}

TEST(Clipboard, CardfileCopyExample) {
    std::string block("Jones\t\r\nSmith\t555-1234\tMain St\r\n\0", 33);
    ASSERT_TRUE(put_text(block, 33));
    int32_t size = 0;
    std::string text = get_text(&size);
    EXPECT_EQ(text, block.substr(0, 32));
}

TEST(Clipboard, NoTextMeansNone) {
    auto* picture_only = new QMimeData;
    picture_only->setData("image/png", QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(picture_only);
    EXPECT_EQ(CB_FORMAT_AVAIL(0, nullptr), 0);
    int32_t size = 7;
    EXPECT_EQ(get_text(&size), "<none>");
    EXPECT_EQ(size, 0);
}

TEST(Clipboard, OpenIsNeededAndExclusive) {
    int32_t size = 0;
    EXPECT_EQ(CB_MALLOC(10), nullptr);  // not open
    EXPECT_EQ(CB_GET(0, nullptr, &size), nullptr);
    EXPECT_EQ(CB_PUT(0, nullptr, 10, nullptr), 0);
    ASSERT_NE(CB_OPEN(1), 0);
    EXPECT_EQ(CB_OPEN(0), 0);                       // already open
    EXPECT_EQ(CB_PUT(0, nullptr, 10, nullptr), 0);  // nothing allocated
    EXPECT_EQ(CB_MALLOC(0), nullptr);
    EXPECT_NE(CB_MALLOC(4), nullptr);
    EXPECT_EQ(CB_PUT(1, nullptr, 4, nullptr), 0);  // not the text format
    CB_CLOSE();
}

TEST(Clipboard, BlockFilledToItsEndKeepsItsLength) {
    ASSERT_TRUE(put_text("abcd", 4));
    int32_t size = 0;
    EXPECT_EQ(get_text(&size), "abcd");
}
