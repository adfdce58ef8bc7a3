#include "platform/terminal/key_translation.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/cp437.hpp"
#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

constexpr std::uint8_t redraw_byte = 0x0C;  // Ctrl-L
constexpr std::uint8_t delete_byte = 0x7F;
// Eight-bit forms of "Esc [" and "Esc O", sent by some terminals outside UTF-8.
constexpr std::uint8_t eight_bit_control_sequence = 0x9B;
constexpr std::uint8_t eight_bit_single_shift = 0x8F;
constexpr int paste_start_number = 200;
constexpr std::string_view paste_end = "\x1b[201~";
constexpr std::size_t longest_parameters = 16;

// A button report's first number: the button in the low two bits (0 the left one, 3 a release in
// the older form), then Shift (4), Alt (8) and Ctrl (16), which do not change a press; motion
// (32), the wheel (64) and the further buttons (128) are no press.
constexpr int report_button_bits = 0x03;
constexpr int report_modifier_bits = 0x04 | 0x08 | 0x10;
constexpr int report_left_button = 0;
// The older report adds this to each of its three values, to keep them printable.
constexpr int report_offset = 32;

constexpr Pc_key_bytes single(std::uint8_t byte) {
    return {{byte, 0}, 1};
}
constexpr Pc_key_bytes grey(std::uint8_t scan_code) {
    return {{grey_key_prefix, scan_code}, 2};
}
constexpr Pc_key_bytes function(std::uint8_t scan_code) {
    return {{function_key_prefix, scan_code}, 2};
}
constexpr Pc_key_bytes function_key(int number) {  // F1 to F10
    return function(static_cast<std::uint8_t>(f1_scan + number - 1));
}

constexpr bool is_parameter(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
constexpr bool is_intermediate(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
constexpr bool is_final(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// What a typed character gives: control bytes and ASCII as they are, Backspace (0x7F or 0x08)
// as 0x08, a line end as Enter, and a character outside ASCII as its code page 437 byte.
Pc_key_bytes typed(char32_t character) {
    switch (character) {
        case 0x00:  // alone it would pass for the prefix of an extended key
            return {};
        case delete_byte:
        case backspace_key:
            return single(backspace_key);
        case '\r':
        case '\n':
            return single(enter_key);
        default:
            break;
    }
    if (character < 0x80) {
        return single(static_cast<std::uint8_t>(character));
    }
    auto byte = unicode_to_cp437(character);
    if (!byte || *byte < 0x80 || *byte == grey_key_prefix) {
        return {};  // no old glyph, or one whose byte would pass for a prefix
    }
    return single(*byte);
}

// "Esc [ n ~", and rxvt's "Esc [ n ^", "Esc [ n $" and "Esc [ n @" for the same keys with Ctrl,
// Shift or both: the keys of the VT220's editing keypad and function keys, by their number.
Pc_key_bytes numbered_key(int number) {
    switch (number) {
        case 1:  // Find
        case 7:
            return grey(home_scan);
        case 2:
            return grey(insert_scan);
        case 3:
            return grey(delete_scan);
        case 4:  // Select
        case 8:
            return grey(end_scan);
        case 5:
            return grey(page_up_scan);
        case 6:
            return grey(page_down_scan);
        default:
            break;
    }
    if (number >= 11 && number <= 15) {
        return function_key(number - 10);
    }
    if (number >= 17 && number <= 21) {
        return function_key(number - 11);
    }
    return {};
}

// "Esc [" with a letter last, whatever modifier parameters come before it; the small letters are
// rxvt's arrows with Shift.
Pc_key_bytes lettered_key(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'A':
        case 'a':
            return grey(up_scan);
        case 'B':
        case 'b':
            return grey(down_scan);
        case 'C':
        case 'c':
            return grey(right_scan);
        case 'D':
        case 'd':
            return grey(left_scan);
        case 'H':
            return grey(home_scan);
        case 'F':
            return grey(end_scan);
        case 'Z':
            return function(back_tab_scan);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return function_key(final_byte - 'P' + 1);
        default:
            return {};
    }
}

// "Esc O" and one letter: the cursor keys and the keypad in their application modes; the small
// letters a to d are rxvt's arrows with Ctrl.
Pc_key_bytes single_shift_key(std::uint8_t final_byte) {
    constexpr std::string_view keypad = "*+,-./0123456789";  // Esc O j to Esc O y
    if (final_byte >= 'j' && final_byte <= 'y') {
        return single(static_cast<std::uint8_t>(keypad[final_byte - 'j']));
    }
    switch (final_byte) {
        case 'M':
            return single(enter_key);
        case 'X':
            return single('=');
        case 'Z':
            return {};
        default:
            return lettered_key(final_byte);
    }
}

// The first number of a parameter list such as "1;5", 0 when there is none.
int first_number(const std::string& parameters) {
    int number = 0;
    for (char digit : parameters) {
        if (digit < '0' || digit > '9') {
            break;
        }
        number = std::min(number * 10 + (digit - '0'), 100000);
    }
    return number;
}

}  // namespace

void Key_translation::push(const std::string& bytes, Milliseconds now) {
    for (char byte : bytes) {
        push(static_cast<std::uint8_t>(byte), now);
    }
}

void Key_translation::push(std::uint8_t byte, Milliseconds now) {
    switch (state_) {
        case State::ground:
            ground_byte(byte, now);
            break;
        case State::escape:
        case State::second_escape:
            escape_byte(byte, now);
            break;
        case State::control_sequence:
        case State::linux_function:
        case State::single_shift:
            sequence_byte(byte, now);
            break;
        case State::character:
            character_byte(byte, now);
            break;
        case State::paste:
            paste_byte(byte);
            break;
        case State::button_report:
            button_report_byte(byte);
            break;
        case State::late_introducer: {
            bool continues = byte >= 0x30 && byte <= 0x7E;
            state_ = State::ground;
            if (!continues) {
                lone_escape_at_.reset();
                emit_character(late_byte_);
                ground_byte(byte, now);
                break;
            }
            // The rest of a sequence whose Esc came alone over a slow link and was taken as
            // the Esc key: consume it, and wait longer for such Escs from now on.
            Milliseconds gap = escape_at_ - *lone_escape_at_;
            escape_wait_ = std::clamp(gap + lone_escape_wait, escape_wait_, longest_escape_wait);
            lone_escape_at_.reset();
            start_sequence(late_byte_ == '[' ? State::control_sequence : State::single_shift);
            late_ = true;
            sequence_byte(byte, now);
            break;
        }
    }
    last_byte_at_ = now;
}

void Key_translation::ground_byte(std::uint8_t byte, Milliseconds now) {
    if (lone_escape_at_ && (byte == '[' || byte == 'O') &&
        now - *lone_escape_at_ <= sequence_wait) {
        state_ = State::late_introducer;
        late_byte_ = byte;
        escape_at_ = now;
        return;
    }
    lone_escape_at_.reset();
    if (byte == escape_key) {
        state_ = State::escape;
        escape_at_ = now;
    } else if (suspend_byte_ && byte == *suspend_byte_) {
        keys_.push_back({Terminal_key::Kind::suspend, {}});
    } else if (byte == redraw_byte) {
        keys_.push_back({Terminal_key::Kind::redraw, {}});
    } else if (!utf8_ && byte == eight_bit_control_sequence) {
        start_sequence(State::control_sequence);
    } else if (!utf8_ && byte == eight_bit_single_shift) {
        start_sequence(State::single_shift);
    } else if (byte < 0x80 || !utf8_) {
        emit_character(byte);  // ASCII, or ISO 8859-1 where the byte is the character
    } else {
        begin_character(byte, false);
    }
}

void Key_translation::escape_byte(std::uint8_t byte, Milliseconds now) {
    if (byte == '[' || byte == 'O') {
        // After Esc Esc, the first Esc is Alt (rxvt's form of Alt with a cursor key).
        start_sequence(byte == '[' ? State::control_sequence : State::single_shift);
        return;
    }
    if (state_ == State::second_escape) {
        emit(single(escape_key));  // the first of two Escs was the Esc key
        state_ = State::escape;
    }
    if (byte == escape_key) {
        state_ = State::second_escape;
        escape_at_ = now;
        return;
    }
    state_ = State::ground;
    if (std::uint8_t scan = letter_scan_code(static_cast<char>(byte)); scan != 0) {
        emit(function(scan));  // Alt and a letter
    } else if (byte >= 0x80 && utf8_) {
        begin_character(byte, true);  // Alt and a character outside ASCII: nothing
    }
    // Alt with any other key (Enter, Backspace, a digit, a sign) means nothing.
}

void Key_translation::start_sequence(State state) {
    state_ = state;
    parameters_.clear();
    private_parameters_ = false;
    parameters_cut_ = false;
    intermediates_ = false;
    late_ = false;
}

void Key_translation::sequence_byte(std::uint8_t byte, Milliseconds now) {
    if (state_ == State::linux_function) {
        if (is_final(byte)) {
            finish_sequence(byte >= 'A' && byte <= 'E' ? function_key(byte - 'A' + 1)
                                                       : Pc_key_bytes{});
            return;
        }
    } else if (is_parameter(byte)) {
        if (parameters_.empty() && byte >= '<') {
            private_parameters_ = true;
        }
        if (parameters_.size() < longest_parameters) {
            parameters_ += static_cast<char>(byte);
        } else {
            parameters_cut_ = true;
        }
        return;
    } else if (state_ == State::control_sequence && byte == '$') {
        finish_control_sequence(byte);  // rxvt's Shift form, though '$' is an intermediate
        return;
    } else if (is_intermediate(byte) && state_ == State::control_sequence) {
        intermediates_ = true;
        return;
    } else if (is_final(byte)) {
        if (state_ == State::single_shift) {
            finish_sequence(single_shift_key(byte));
        } else if (byte == '[' && parameters_.empty() && !intermediates_) {
            state_ = State::linux_function;
        } else {
            finish_control_sequence(byte);
        }
        return;
    }
    // Any other byte breaks the sequence off: what came so far means nothing, and the byte is
    // read afresh.
    state_ = State::ground;
    late_ = false;
    ground_byte(byte, now);
}

void Key_translation::finish_control_sequence(std::uint8_t final_byte) {
    if (!intermediates_ && !parameters_.empty() && parameters_.front() == '<' &&
        (final_byte == 'M' || final_byte == 'm')) {
        finish_extended_button_report(final_byte);
        return;
    }
    if (final_byte == 'M' && parameters_.empty() && !intermediates_) {
        state_ = State::button_report;  // its three bytes follow, whatever they are
        report_bytes_ = 0;
        return;
    }
    if (private_parameters_ || intermediates_) {
        finish_sequence({});  // a report of the terminal's, or a sequence of no key
        return;
    }
    if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') {
        int number = first_number(parameters_);
        if (final_byte == '~' && number == paste_start_number) {
            state_ = State::paste;
            paste_end_matched_ = 0;
            late_ = false;
            return;
        }
        finish_sequence(numbered_key(number));
        return;
    }
    finish_sequence(lettered_key(final_byte));
}

void Key_translation::finish_sequence(Pc_key_bytes key) {
    state_ = State::ground;
    if (late_) {
        late_ = false;  // its Esc already acted as the Esc key
        return;
    }
    if (key.count > 0) {
        emit(key);
    }
}

void Key_translation::begin_character(std::uint8_t byte, bool with_alt) {
    character_with_alt_ = with_alt;
    if (byte >= 0xC2 && byte <= 0xDF) {
        character_ = byte & 0x1Fu;
        continuation_bytes_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        character_ = byte & 0x0Fu;
        continuation_bytes_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        character_ = byte & 0x07u;
        continuation_bytes_ = 3;
    } else {
        state_ = State::ground;  // not the first byte of a character: dropped
        return;
    }
    state_ = State::character;
}

void Key_translation::character_byte(std::uint8_t byte, Milliseconds now) {
    if ((byte & 0xC0u) != 0x80u) {
        state_ = State::ground;  // a character cut short is dropped
        ground_byte(byte, now);
        return;
    }
    character_ = (character_ << 6) | (byte & 0x3Fu);
    if (--continuation_bytes_ > 0) {
        return;
    }
    state_ = State::ground;
    if (!character_with_alt_) {
        emit_character(character_);
    }
}

void Key_translation::paste_byte(std::uint8_t byte) {
    if (byte == static_cast<std::uint8_t>(paste_end[paste_end_matched_])) {
        if (++paste_end_matched_ == paste_end.size()) {
            state_ = State::ground;
        }
        return;
    }
    paste_end_matched_ = byte == escape_key ? 1 : 0;
}

// "Esc [ < b ; column ; row" and M for a press, m for a release.
void Key_translation::finish_extended_button_report(std::uint8_t final_byte) {
    int values[3] = {-1, -1, -1};
    std::string_view rest = std::string_view(parameters_).substr(1);
    bool well_formed = !parameters_cut_;
    for (int at = 0; at < 3 && well_formed; ++at) {
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), values[at]);
        well_formed = error == std::errc() && end != rest.data();
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (at < 2) {
            well_formed = well_formed && !rest.empty() && rest.front() == ';';
            rest.remove_prefix(well_formed ? 1 : 0);
        }
    }
    state_ = State::ground;
    if (!well_formed || !rest.empty() || final_byte != 'M' || late_) {
        late_ = false;
        return;  // a release, or a report cut short or garbled
    }
    emit_press(values[0], values[1], values[2]);
}

void Key_translation::button_report_byte(std::uint8_t byte) {
    report_[report_bytes_++] = byte;
    if (report_bytes_ < report_.size()) {
        return;
    }
    state_ = State::ground;
    if (late_) {
        late_ = false;
        return;
    }
    emit_press(report_[0] - report_offset, report_[1] - report_offset, report_[2] - report_offset);
}

void Key_translation::emit_press(int button, int column, int row) {
    if (button < 0 || (button & ~(report_button_bits | report_modifier_bits)) != 0 ||
        (button & report_button_bits) != report_left_button || column < 1 || row < 1) {
        return;
    }
    Terminal_key press{Terminal_key::Kind::pointer_press, {}};
    press.row = row;
    press.column = column;
    keys_.push_back(press);
}

std::optional<Key_translation::Milliseconds> Key_translation::deadline() const {
    switch (state_) {
        case State::ground:
            return std::nullopt;
        case State::escape:
        case State::second_escape:
        case State::late_introducer:
            return escape_at_ + escape_wait_;
        case State::control_sequence:
        case State::linux_function:
        case State::single_shift:
        case State::character:
        case State::button_report:
            return last_byte_at_ + sequence_wait;
        case State::paste:
            return last_byte_at_ + paste_wait;
    }
    return std::nullopt;
}

void Key_translation::time_passed(Milliseconds now) {
    std::optional<Milliseconds> due = deadline();
    if (!due || now < *due) {
        return;
    }
    State settled = state_;
    state_ = State::ground;
    switch (settled) {
        case State::second_escape:
            emit(single(escape_key));
            [[fallthrough]];
        case State::escape:
            emit(single(escape_key));
            lone_escape_at_ = escape_at_;
            break;
        case State::single_shift:
            if (parameters_.empty() && !late_) {
                emit(function(letter_scan_code('O')));  // it was Alt and O after all
            }
            break;
        case State::late_introducer:
            lone_escape_at_.reset();
            emit_character(late_byte_);
            break;
        default:
            break;  // a sequence, character or paste cut short means nothing
    }
    late_ = false;
}

std::optional<Terminal_key> Key_translation::next_key() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    Terminal_key key = keys_.front();
    keys_.pop_front();
    return key;
}

void Key_translation::emit(Pc_key_bytes key) {
    keys_.push_back({Terminal_key::Kind::pc_key, key});
}

void Key_translation::emit_character(char32_t character) {
    Pc_key_bytes key = typed(character);
    if (key.count > 0) {
        emit(key);
    }
}

}  // namespace fenmoor
