#include "convert/csv_format.h"

#include <algorithm>

namespace {

bool formula_start(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// A field that a spreadsheet would take for a formula: one of its starting
// characters, after any apostrophes (so that a leading apostrophe of the
// card's own survives the one taken off on reading).
bool needs_guard(std::string_view text) {
    const size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos && formula_start(text[first]);
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

}  // namespace

std::string csv_field(std::string_view text, char separator) {
    std::string field;
    if (needs_guard(text)) field.push_back('\'');
    field += text;
    const bool quote = field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csv_export(const cardfile_document& document, const csv_write_options& options) {
    const auto text_of = [&](const std::string& bytes) {
        return options.utf8 ? utf8_from_code_page(bytes, options.code_page) : bytes;
    };
    std::vector<std::vector<std::string>> rows;
    size_t columns = 2;
    for (size_t k = 0; k < document.size(); ++k) {
        std::vector<std::string> row{text_of(document.title(k))};
        if (options.lines_as_columns) {
            if (!document.text(k).empty())
                for (std::string& line : split_lines(document.text(k))) row.push_back(text_of(line));
        } else {
            row.push_back(text_of(document.text(k)));
        }
        columns = std::max(columns, row.size());
        rows.push_back(std::move(row));
    }
    std::string out;
    if (options.utf8 && options.bom) out += "\xEF\xBB\xBF";
    auto put_row = [&](const std::vector<std::string>& row) {
        for (size_t c = 0; c < columns; ++c) {
            if (c) out.push_back(options.separator);
            if (c < row.size()) out += csv_field(row[c], options.separator);
        }
        out += "\r\n";
    };
    if (options.header) {
        std::vector<std::string> names{"Title"};
        if (options.lines_as_columns)
            for (size_t c = 1; c < columns; ++c) names.push_back("Line " + std::to_string(c));
        else
            names.push_back("Text");
        put_row(names);
    }
    for (const auto& row : rows) put_row(row);
    return out;
}

csv_table csv_parse(std::string_view bytes, const csv_read_options& options) {
    csv_table table;
    table.utf8 = read_as_utf8(&bytes, options.encoding);

    char separator = options.separator;
    if (separator == 0) {
        // The separator the first record holds most of, outside quotes.
        size_t counts[3] = {0, 0, 0};
        bool quoted = false;
        for (char c : bytes) {
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r'))
                break;
            else if (!quoted && c == ',')
                ++counts[0];
            else if (!quoted && c == ';')
                ++counts[1];
            else if (!quoted && c == '\t')
                ++counts[2];
        }
        separator = counts[1] > counts[0] && counts[1] >= counts[2] ? ';' : counts[2] > counts[0] ? '\t' : ',';
    }
    table.separator = separator;

    std::vector<std::string> row;
    std::string field;
    bool in_quotes = false, field_started = false, row_started = false;
    auto end_field = [&] {
        row.push_back(std::move(field));
        field.clear();
        field_started = false;
        row_started = true;
    };
    auto end_row = [&] {
        end_field();
        table.rows.push_back(std::move(row));
        row.clear();
        row_started = false;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (in_quotes) {
            if (c == '"') {
                if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else {
                field.push_back(c);
            }
        } else if (c == '"' && !field_started) {
            in_quotes = field_started = true;
        } else if (c == separator) {
            end_field();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            end_row();
        } else {
            // A quote inside an unquoted field is kept as it stands.
            field.push_back(c);
            field_started = true;
        }
    }
    table.unterminated_quote = in_quotes;
    if (row_started || field_started || !field.empty() || in_quotes) end_row();

    // Cells into UTF-8, whatever the file was in.
    for (auto& r : table.rows)
        for (std::string& cell : r) {
            if (table.utf8) {
                cell = well_formed_utf8(cell, &table.replaced);
            } else {
                cell = utf8_from_code_page(cell, options.code_page);
            }
        }
    return table;
}

bool csv_header_guess(const csv_table& table) {
    if (table.rows.size() < 2) return false;
    auto name_like = [](const std::string& cell) {
        return !cell.empty() && cell.size() <= 40 && cell.find_first_of("0123456789@\r\n") == std::string::npos;
    };
    const auto& first = table.rows[0];
    if (!std::all_of(first.begin(), first.end(), name_like)) return false;
    // Some later row must look otherwise, or the file is all names.
    for (size_t r = 1; r < table.rows.size() && r < 20; ++r)
        for (size_t c = 0; c < table.rows[r].size(); ++c)
            if (!name_like(table.rows[r][c])) return true;
    return false;
}

namespace {

// A cell's text for a card: the guard apostrophe taken off, line breaks as CR LF.
std::string card_cell(const std::string& cell, uint16_t code_page, import_tally* tally) {
    std::string_view text = cell;
    if (text.size() >= 2 && text[0] == '\'' && needs_guard(text.substr(1))) text.remove_prefix(1);
    return card_line_breaks(code_page_from_utf8(text, code_page, &tally->replaced));
}

}  // namespace

std::vector<imported_card> csv_cards(const csv_table& table, const csv_read_options& options, import_tally* tally) {
    std::vector<imported_card> cards;
    tally->replaced += table.replaced;
    for (size_t r = options.header ? 1 : 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); })) {
            ++tally->entries_skipped;
            continue;
        }
        imported_card card;
        if (options.title_column < row.size())
            card.title = card_cell(row[options.title_column], options.code_page, tally);
        std::vector<size_t> columns = options.text_columns;
        if (columns.empty())
            for (size_t c = options.title_column + 1; c < row.size(); ++c) columns.push_back(c);
        for (size_t c : columns) {
            if (c >= row.size() || row[c].empty()) continue;
            if (!card.text.empty()) card.text += "\r\n";
            card.text += card_cell(row[c], options.code_page, tally);
        }
        fit_card(&card.title, &card.text, tally);
        cards.push_back(std::move(card));
    }
    return cards;
}
