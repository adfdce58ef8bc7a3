#include "key_encodings.hpp"

#include <cstdio>
#include <string>

#include "seam/pc_keys.hpp"

namespace fenmoor {
namespace {

Terminal_key pc(std::uint8_t byte) {
    return {Terminal_key::Kind::pc_key, {{byte, 0}, 1}};
}
Terminal_key grey(std::uint8_t scan_code) {
    return {Terminal_key::Kind::pc_key, {{grey_key_prefix, scan_code}, 2}};
}
Terminal_key function(std::uint8_t scan_code) {
    return {Terminal_key::Kind::pc_key, {{function_key_prefix, scan_code}, 2}};
}
Terminal_key f(int number) {
    return function(static_cast<std::uint8_t>(f1_scan + number - 1));
}
Terminal_key alt(char letter) {
    return function(letter_scan_code(letter));
}

const Terminal_key up = grey(up_scan);
const Terminal_key down = grey(down_scan);
const Terminal_key left = grey(left_scan);
const Terminal_key right = grey(right_scan);
const Terminal_key home = grey(home_scan);
const Terminal_key end = grey(end_scan);
const Terminal_key page_up = grey(page_up_scan);
const Terminal_key page_down = grey(page_down_scan);
const Terminal_key insert = grey(insert_scan);
const Terminal_key del = grey(delete_scan);
const Terminal_key back_tab = function(back_tab_scan);
const Terminal_key enter = pc(enter_key);
const Terminal_key esc = pc(escape_key);
const Terminal_key backspace = pc(backspace_key);
const Terminal_key redraw = {Terminal_key::Kind::redraw, {}};
const Terminal_key suspend = {Terminal_key::Kind::suspend, {}};
// A press of the left button on the window's cell.
Terminal_key press(int row, int column) {
    Terminal_key key{Terminal_key::Kind::pointer_press, {}};
    key.row = row;
    key.column = column;
    return key;
}

}  // namespace

const std::vector<Key_encoding>& key_encodings() {
    static const std::vector<Key_encoding> table = {
        // The arrows: CSI (normal cursor keys), SS3 (application cursor keys), with modifiers
        // (xterm's "1;5", old xterm's SS3 digit), rxvt's Shift (CSI a-d), Ctrl (SS3 a-d) and
        // Alt (Esc before the sequence).
        {"UpCsi", "\x1b[A", {up}},
        {"DownCsi", "\x1b[B", {down}},
        {"RightCsi", "\x1b[C", {right}},
        {"LeftCsi", "\x1b[D", {left}},
        {"UpSs3", "\x1bOA", {up}},
        {"DownSs3", "\x1bOB", {down}},
        {"RightSs3", "\x1bOC", {right}},
        {"LeftSs3", "\x1bOD", {left}},
        {"CtrlDownIsDown", "\x1b[1;5B", {down}},
        {"ShiftUpIsUp", "\x1b[1;2A", {up}},
        {"AltRightIsRight", "\x1b[1;3C", {right}},
        {"CtrlLeftIsLeft", "\x1b[1;5D", {left}},
        {"OldXtermCtrlDownIsDown", "\x1bO5B", {down}},
        {"RxvtShiftUpIsUp", "\x1b[a", {up}},
        {"RxvtCtrlDownIsDown", "\x1bOb", {down}},
        {"RxvtAltDownIsDown", "\x1b\x1b[B", {down}},
        // Home and End in each of their forms.
        {"HomeCsiH", "\x1b[H", {home}},
        {"EndCsiF", "\x1b[F", {end}},
        {"HomeSs3H", "\x1bOH", {home}},
        {"EndSs3F", "\x1bOF", {end}},
        {"HomeVt220Find", "\x1b[1~", {home}},
        {"EndVt220Select", "\x1b[4~", {end}},
        {"HomeRxvt", "\x1b[7~", {home}},
        {"EndRxvt", "\x1b[8~", {end}},
        {"CtrlHomeIsHome", "\x1b[1;5H", {home}},
        {"RxvtCtrlHomeIsHome", "\x1b[7^", {home}},
        {"RxvtShiftEndIsEnd", "\x1b[8$", {end}},
        // The paging, insert and delete keys.
        {"PgUp", "\x1b[5~", {page_up}},
        {"PgDn", "\x1b[6~", {page_down}},
        {"CtrlPgUpIsPgUp", "\x1b[5;5~", {page_up}},
        {"RxvtCtrlPgDnIsPgDn", "\x1b[6^", {page_down}},
        {"RxvtShiftPgUpIsPgUp", "\x1b[5$", {page_up}},
        {"RxvtCtrlShiftPgDnIsPgDn", "\x1b[6@", {page_down}},
        {"Insert", "\x1b[2~", {insert}},
        {"Delete", "\x1b[3~", {del}},
        {"ShiftDeleteIsDelete", "\x1b[3;2~", {del}},
        // Function keys: SS3 (xterm), VT220 numbers, the Linux console's own F1-F5.
        {"F1Ss3", "\x1bOP", {f(1)}},
        {"F1Vt220", "\x1b[11~", {f(1)}},
        {"F1Linux", "\x1b[[A", {f(1)}},
        {"ShiftF1IsF1", "\x1b[1;2P", {f(1)}},
        {"F2Ss3", "\x1bOQ", {f(2)}},
        {"F2Linux", "\x1b[[B", {f(2)}},
        {"F4Ss3", "\x1bOS", {f(4)}},
        {"F5Vt220", "\x1b[15~", {f(5)}},
        {"F5Linux", "\x1b[[E", {f(5)}},
        {"F6Vt220", "\x1b[17~", {f(6)}},
        {"F10Vt220", "\x1b[21~", {f(10)}},
        {"F11HasNoOldKey", "\x1b[23~", {}},
        {"F12HasNoOldKey", "\x1b[24~", {}},
        {"BackTab", "\x1b[Z", {back_tab}},
        // The keypad in its application mode, in case a program before left it so.
        {"KeypadEnter", "\x1bOM", {enter}},
        {"KeypadDigit", "\x1bOp", {pc('0')}},
        {"KeypadPlus", "\x1bOk", {pc('+')}},
        {"KeypadCentreIsNothing", "\x1bOE", {}},
        // Plain keys.
        {"BackspaceAsDelete", "\x7f", {backspace}},
        {"BackspaceAsCtrlH", "\x08", {backspace}},
        {"CarriageReturnIsEnter", "\r", {enter}},
        {"LineFeedIsEnter", "\n", {enter}},
        {"Tab", "\t", {pc('\t')}},
        {"Space", " ", {pc(' ')}},
        {"LowerQ", "q", {pc('q')}},
        {"UpperQ", "Q", {pc('Q')}},
        {"CtrlA", "\x01", {pc(0x01)}},
        {"NulWouldPassForAPrefix", std::string(1, '\0'), {}},
        {"AccentedLetterAsItsOldByte", "\xc3\xa9", {pc(0x82)}},
        {"PoundSignAsItsOldByte", "\xc2\xa3", {pc(0x9C)}},
        {"CharacterWithoutOldByte", "\xe2\x82\xac", {}},
        {"AlphaWouldPassForAPrefix", "\xce\xb1", {}},
        {"BrokenCharacterIsDropped", "\xc3q", {pc('q')}},
        // Esc alone, twice, and Alt.
        {"LoneEscape", "\x1b", {esc}},
        {"TwoEscapes", "\x1b\x1b", {esc, esc}},
        {"EscapeThenAltLetter",
         "\x1b\x1b"
         "b",
         {esc, alt('b')}},
        {"AltB",
         "\x1b"
         "b",
         {alt('b')}},
        {"AltShiftB",
         "\x1b"
         "B",
         {alt('b')}},
        {"AltQ", "\x1bq", {alt('q')}},
        {"AltShiftOAlone", "\x1bO", {alt('o')}},
        {"AltDigitIsNothing",
         "\x1b"
         "5",
         {}},
        {"AltSignIsNothing", "\x1b.", {}},
        {"AltEnterIsNothing", "\x1b\r", {}},
        {"AltAccentedLetterIsNothing", "\x1b\xc3\xa9", {}},
        // Ctrl-L and Ctrl-Z are the front end's own.
        {"CtrlLRedraws", "\x0c", {redraw}},
        {"CtrlZSuspends", "\x1a", {suspend}},
        {"AltCtrlZIsNothing", "\x1b\x1a", {}},
        // Sequences of no key are consumed whole.
        {"PasteIsDropped", "\x1b[200~quietly\x1b[201~", {}},
        {"PasteWithEscapesIsDropped", "\x1b[200~a\x1b[Bb\x1b\x1b[201~", {}},
        {"KeyAfterPaste", "\x1b[200~q\x1b[201~\x1b[B", {down}},
        {"PasteEndAloneIsNothing", "\x1b[201~", {}},
        // The pointer's button reports: the left button's press at column 10, row 5, in the
        // extended form and in the older one (each byte 32 more than its value).
        {"PointerPress", "\x1b[<0;10;5M", {press(5, 10)}},
        {"PointerPressWithCtrlAltOrShift",
         "\x1b[<16;10;5M\x1b[<8;10;5M\x1b[<4;10;5M",
         {press(5, 10), press(5, 10), press(5, 10)}},
        {"PointerPressThenKey", "\x1b[<0;10;5M\x1b[B", {press(5, 10), down}},
        {"PointerReleaseIsNothing", "\x1b[<0;10;5m", {}},
        {"PointerMiddleAndRightAreNothing", "\x1b[<1;10;5M\x1b[<2;10;5M", {}},
        {"PointerMotionIsNothing", "\x1b[<32;10;5M\x1b[<35;10;5M", {}},
        {"PointerWheelIsNothing", "\x1b[<64;10;5M\x1b[<65;10;5M", {}},
        {"PointerFurtherButtonsAreNothing", "\x1b[<128;10;5M", {}},
        {"PointerGarbledIsNothing",
         "\x1b[<0;;5M\x1b[<0;10M\x1b[<0;0;5M\x1b[<0;10;0M\x1b[<0;10;5;1M\x1b[<;10;5M",
         {}},
        {"PointerHugeNumbersAreNothing", "\x1b[<0;99999999999;5M\x1b[<0;10;123456789012M", {}},
        {"PointerPressOlderForm", "\x1b[M *%", {press(5, 10)}},
        {"PointerPressOlderFormThenKey", "\x1b[M *%q", {press(5, 10), pc('q')}},
        {"PointerReleaseOlderFormIsNothing", "\x1b[M#*%", {}},
        {"PointerOthersOlderFormAreNothing", "\x1b[M\x21*%\x1b[M\x22*%\x1b[M`*%\x1b[M@*%", {}},
        {"PointerOlderFormGarbledIsNothing", "\x1b[M \x10%\x1b[M *\x05", {}},
        {"DeviceReportIsNothing", "\x1b[?1;2c", {}},
        {"FocusInIsNothing", "\x1b[I", {}},
        {"UnknownNumberIsNothing", "\x1b[99~", {}},
        {"IntermediateByteIsNothing", "\x1b[2 q", {}},
        {"LongNumberIsConsumed", "\x1b[12345678901234567890~", {}},
        {"UnknownFinalThenLetter", "\x1b[Xq", {pc('q')}},
        {"UnknownSs3IsNothing", "\x1bOZ", {}},
        // Several keys in one read, and sequences broken off.
        {"TwoDownsTogether", "\x1b[B\x1bOB", {down, down}},
        {"DownThenLetter", "\x1b[Bq", {down, pc('q')}},
        {"SequenceBrokenByEnter", "\x1b[1\r", {enter}},
        {"SequenceBrokenByEscape", "\x1b[\x1b[B", {down}},
        {"Ss3BrokenByControlByte", "\x1bO\x01", {pc(0x01)}},
    };
    return table;
}

std::string shown_key(const Terminal_key& key) {
    if (key.kind == Terminal_key::Kind::redraw) {
        return "redraw";
    }
    if (key.kind == Terminal_key::Kind::suspend) {
        return "suspend";
    }
    if (key.kind == Terminal_key::Kind::pointer_press) {
        return "press " + std::to_string(key.row) + "," + std::to_string(key.column);
    }
    std::string shown;
    for (int at = 0; at < key.pc.count; ++at) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", key.pc.bytes[static_cast<std::size_t>(at)]);
        shown += (at > 0 ? " " : "") + std::string(hex);
    }
    return shown;
}

}  // namespace fenmoor
