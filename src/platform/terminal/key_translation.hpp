// The one translation from what a terminal sends to what the PC's keyboard would have given: one
// byte for an ordinary key, or a prefix byte (0xE0 for the grey keys, 0x00 for the function keys
// and Alt+letter) and a scan code for an extended one.
//
// Terminals disagree on how they encode a key, and the terminal type a user has set often names
// another terminal than the one in front of them, so every common encoding of each key is
// accepted whatever the terminal type says: CSI and SS3 forms, with or without modifier
// parameters, the forms of the Linux console and of rxvt. Any other escape sequence is consumed
// whole and means nothing. Pasted text (between the bracketed-paste marks) is dropped; Ctrl-L
// asks for the screen to be drawn again, and the terminal's suspend character (Ctrl-Z) for the
// program to be stopped. A press of the pointer's left button comes from the terminal's button
// reports, in the extended form (Esc [ < b ; column ; row M) or the older one (Esc [ M and three
// bytes, each 32 more than its value); releases, motion, the wheel and other buttons mean
// nothing.
//
// A pure push parser: bytes go in with the time they arrived, keys come out. The caller waits for
// the next byte no longer than deadline() and then tells the translation that the time passed;
// that is how a lone Esc is told from the start of a sequence.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace fenmoor {

struct Pc_key_bytes {
    std::array<std::uint8_t, 2> bytes{};
    int count = 0;  // 0: the key has no PC meaning and is dropped

    friend bool operator==(const Pc_key_bytes&, const Pc_key_bytes&) = default;
};

struct Terminal_key {
    enum class Kind { pc_key, redraw, suspend, pointer_press };
    Kind kind = Kind::pc_key;
    Pc_key_bytes pc;  // for a pc_key, never empty
    int row = 0;      // for a pointer_press: the window's cell, from 1
    int column = 0;

    friend bool operator==(const Terminal_key&, const Terminal_key&) = default;
};

class Key_translation {
  public:
    using Milliseconds = std::int64_t;

    // How long an Esc waits for the rest of a sequence before it counts as the Esc key: long
    // enough for bytes written together to arrive together, short enough to feel immediate.
    static constexpr Milliseconds lone_escape_wait = 25;
    // The longest the Esc wait grows to on a link seen to split sequences after their Esc.
    static constexpr Milliseconds longest_escape_wait = 200;
    // How long a sequence whose introducer has arrived waits for the rest of it, and how long
    // after a lone Esc a late "[..." or "O." is still taken for the rest of the Esc's sequence.
    static constexpr Milliseconds sequence_wait = 1000;
    // A paste whose end mark never comes (a terminal's fault) ends after this long without input.
    static constexpr Milliseconds paste_wait = 3000;

    static constexpr std::uint8_t ctrl_z = 0x1A;

    // `utf8`: characters arrive in UTF-8; otherwise each byte is an ISO 8859-1 character.
    // `suspend_byte`: the byte that asks for a stop, nothing for none.
    explicit Key_translation(bool utf8 = true, std::optional<std::uint8_t> suspend_byte = ctrl_z)
        : utf8_(utf8), suspend_byte_(suspend_byte) {}

    void push(std::uint8_t byte, Milliseconds now);
    void push(const std::string& bytes, Milliseconds now);
    // When the translation must hear again if no byte comes, or nothing when it waits for none.
    std::optional<Milliseconds> deadline() const;
    // No byte came until `now`: whatever waited for more is settled.
    void time_passed(Milliseconds now);

    // The next key translated, oldest first.
    std::optional<Terminal_key> next_key();

    Milliseconds escape_wait() const { return escape_wait_; }

  private:
    enum class State {
        ground,
        escape,            // Esc
        second_escape,     // Esc Esc: two Escs, or an Alt-modified sequence
        control_sequence,  // Esc [ and its parameters
        linux_function,    // Esc [ [: the Linux console's F1-F5
        single_shift,      // Esc O and its parameters
        character,         // inside a UTF-8 character
        paste,             // between the paste marks
        button_report,     // Esc [ M: the three bytes of an older button report
        late_introducer,   // "[" or "O" soon after a lone Esc
    };

    void ground_byte(std::uint8_t byte, Milliseconds now);
    void escape_byte(std::uint8_t byte, Milliseconds now);
    void sequence_byte(std::uint8_t byte, Milliseconds now);
    void finish_control_sequence(std::uint8_t final_byte);
    void finish_sequence(Pc_key_bytes key);
    void begin_character(std::uint8_t byte, bool with_alt);
    void character_byte(std::uint8_t byte, Milliseconds now);
    void paste_byte(std::uint8_t byte);
    void button_report_byte(std::uint8_t byte);
    void finish_extended_button_report(std::uint8_t final_byte);
    void emit_press(int button, int column, int row);
    void start_sequence(State state);
    void emit(Pc_key_bytes key);
    void emit_character(char32_t character);

    bool utf8_;
    std::optional<std::uint8_t> suspend_byte_;
    State state_ = State::ground;
    Milliseconds escape_at_ = 0;     // when the Esc now waiting arrived
    Milliseconds last_byte_at_ = 0;  // when the byte before this one arrived
    Milliseconds escape_wait_ = lone_escape_wait;
    std::optional<Milliseconds> lone_escape_at_;  // the arrival of the last Esc taken alone
    std::uint8_t late_byte_ = 0;                  // the "[" or "O" of a late introducer
    bool late_ = false;  // the sequence's Esc was already taken alone: it means nothing now
    std::string parameters_;
    bool private_parameters_ = false;  // "<", "=", ">" or "?" first: a report, not a key
    bool parameters_cut_ = false;      // more than longest_parameters came
    bool intermediates_ = false;
    char32_t character_ = 0;
    int continuation_bytes_ = 0;
    bool character_with_alt_ = false;
    std::size_t paste_end_matched_ = 0;
    std::array<std::uint8_t, 3> report_{};  // the older report's button, column and row bytes
    std::size_t report_bytes_ = 0;
    std::deque<Terminal_key> keys_;
};

}  // namespace fenmoor
