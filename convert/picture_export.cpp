#include "convert/picture_export.h"

#include <set>

#include "bytes/ascii_fold.h"
#include "convert/picture_png.h"

namespace {

std::string folded(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = ascii_fold(c);
    return out;
}

}  // namespace

std::string safe_file_stem(const std::string& title) {
    std::string out;
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ? '_'
                                                                                                                 : c);
    }
    const size_t first = out.find_first_not_of(" .");
    out = first == std::string::npos ? std::string() : out.substr(first);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    if (out.size() > 60) {
        size_t cut = 60;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    }
    if (out.empty()) return "card";
    static const char* const reserved[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                                           "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                                           "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    const std::string base = folded(out.substr(0, out.find('.')));
    for (const char* r : reserved)
        if (base == r) return "_" + out;
    return out;
}

picture_export_result picture_export(const cardfile_document& document, uint16_t code_page,
                                     const std::function<bool(const std::string&)>& taken) {
    picture_export_result result;
    std::set<std::string> given;
    auto unique = [&](const std::string& stem, const char* extension) {
        for (size_t n = 1;; ++n) {
            const std::string name = stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension;
            if (given.count(folded(name)) || (taken && taken(name))) continue;
            given.insert(folded(name));
            return name;
        }
    };
    for (size_t k = 0; k < document.size(); ++k) {
        const document_card& card = document.card(k);
        card_picture_place place;
        if (!card_picture_of(document.kind(), reinterpret_cast<const uint8_t*>(card.object.data()), card.object.size(),
                             &place))
            continue;
        const std::string stem = safe_file_stem(utf8_from_code_page(document.title(k), code_page));
        bool damaged = false;
        std::string png = card_picture_png(card.object, place, &damaged);
        if (damaged) ++result.pictures_damaged;
        const bool metafile = place.format == card_picture_place::picture_format::metafile && place.data_size > 8 &&
                              place.data_offset + place.data_size <= card.object.size();
        const bool made_png = !png.empty();
        if (made_png) result.files.push_back({unique(stem, ".png"), std::move(png), k});
        if (metafile) {
            // The record before the metafile holds its mapping mode, extents
            // and a handle; the file is the metafile itself.
            result.files.push_back(
                {unique(stem, ".wmf"), card.object.substr(place.data_offset + 8, place.data_size - 8), k});
        } else if (!made_png) {
            ++result.objects_skipped;
        }
    }
    return result;
}
