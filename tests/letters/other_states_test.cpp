// Other states' results: the link file of a companion program slot and the
// client's companion return, found, missing and malformed.
#include "letters/other_states.h"

#include <gtest/gtest.h>

#include "letters/merge.h"
#include "letters_fixture.h"
#include "screen/message_line.h"

namespace kestra {
namespace {

using test::LettersTest;
using test::write_file;

// The tests write a link file and a companion return byte by byte, call load_other_states and look
// at the state record it filled. Program slot 0 fills record 1, which the fixture calls xy. The
// constructor writes a good link file, so a test that needs another one has to replace it before
// the first load. Some tests then merge a letter to show how the record reaches the client's text.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
// The low half goes first: 1500 is 05DC in hex and becomes the bytes DC 05 00 00. The cast to
// unsigned keeps the shift from copying the sign of a negative value.
std::string le32(int32_t v) { return le16(v & 0xFFFF) + le16(static_cast<uint32_t>(v) >> 16); }

// Records of the return file framing.
std::string record(char tag, const std::string& body) {
    // The length counts its own two bytes and the tag as well as the body, so an amount record
    // with a body of 8 has the length 11.
    return le16(static_cast<int>(body.size()) + 3) + tag + body;
}
std::string form_record(int type) {
    return record('F', std::string(1, static_cast<char>(type)) + std::string(37, '\0'));
}
std::string amount_record(int field, int32_t value) {
    // The explicit length 2 is needed because a string made from the bare literal would end at its
    // zero byte.
    return record('D', le16(field) + std::string("\x05\x00", 2) + le32(value));
}

struct OtherStatesTest : LettersTest {
    std::filesystem::path dir = r.c / "XYPROG";
    OtherStateRecord& xy = s.letters.states[1];

    OtherStatesTest() {
        std::filesystem::create_directories(dir);
        s.options.programs[0].code = "XY";
        s.options.programs[0].directory = "C:\\XYPROG";
        // The M line gives form type 1 and its fields: 97 is the overpayment, 103 the refund and
        // 96 the balance due. The E line gives form type 4 and the fields of the four quarterly
        // payments. The second M line has no usable numbers and must add no mapping, and the Q
        // line is of an unknown kind.
        write_file(dir / "LINK.F94",
                   "S XY\r\nN Xylophonia Commonwealth\r\nM 1,97,103,98,96,105,\r\nE 4,20,23,26,29,\r\n"
                   "M 1,bad,\r\nQ ignored\r\n");
    }
    void companion(const std::string& bytes) { write_file(dir / "SMITH.XY4", bytes); }
    static std::string good_return() {
        // Several records are there to be ignored: field 2 has no mapping, field 103 comes again
        // under form 4, and another 103 follows the S record. The fee is four plain bytes after
        // the A record, which its length of 3 does not count.
        return record('H', std::string(38, ' ')) + form_record(1) + amount_record(97, 1500) +
               amount_record(103, 1200) + amount_record(96, 0) + amount_record(2, 999) + form_record(4) +
               amount_record(20, 10000) + amount_record(29, 4000) + amount_record(103, 777) +
               record('A', "") + le32(4500) + record('S', "") + amount_record(103, 1);
    }
};

TEST_F(OtherStatesTest, ACompanionReturnFillsTheRecordByTheLinkFilesMappings) {
    companion(good_return());
    load_other_states(s);
    EXPECT_EQ(xy.present, 'Y');
    EXPECT_EQ(xy.state_code, "XY");
    EXPECT_EQ(xy.extension, ".XY4");
    // The name in the link file is longer than the 15 characters the record keeps.
    EXPECT_EQ(xy.state_name, "Xylophonia Comm");
    EXPECT_EQ(xy.amounts[OS_OVERPAYMENT], 1500);
    EXPECT_EQ(xy.amounts[OS_REFUND], 1200) << "the mapping names form type 1 only";
    EXPECT_EQ(xy.amounts[OS_BALANCE_DUE], 0);
    // The return has fields 20 and 29 but not 23 and 26, so the two middle quarters stay zero.
    EXPECT_EQ(xy.quarterly, (std::array<int32_t, 4>{10000, 0, 0, 4000}));
    EXPECT_EQ(xy.fee, 4500);
    EXPECT_EQ(xy.mappings.size(), 1u);

    LetterBytes t = text_of({"%STATE1 refund %REFST1", "%QTR4ST1", "%STATE2"});
    merge_letter_text(s, t);
    EXPECT_EQ(letter_line(t, 0).substr(0, 33), "Xylophonia Comm refund $    12.00");
    EXPECT_EQ(letter_line(t, 1).substr(0, 10), "$    40.00");
    EXPECT_TRUE(letter_line_blank(t, 2));
}

TEST_F(OtherStatesTest, AMissingCompanionReturnLeavesTheStateAbsent) {
    load_other_states(s);
    EXPECT_EQ(xy.present, 'N');
    // The name comes from the link file and is set even without a return, so the merge has to go
    // by present and not by an empty name.
    EXPECT_EQ(xy.state_name, "Xylophonia Comm");
    LetterBytes t = text_of({"%STATE1", "%REFST1"});
    merge_letter_text(s, t);
    EXPECT_EQ(last_letter_line(t), -1);
}

TEST_F(OtherStatesTest, AMalformedCompanionReturnKeepsWhatWasReadAndSaysSo) {
    // The length 300 runs past the end of the file, so reading stops there and the good refund
    // record behind it is never reached.
    companion(form_record(1) + amount_record(97, 1500) + le16(300) + "D" + amount_record(103, 1200));
    load_other_states(s);
    EXPECT_EQ(xy.present, 'Y');
    EXPECT_EQ(xy.amounts[OS_OVERPAYMENT], 1500);
    EXPECT_EQ(xy.amounts[OS_REFUND], 0);
    EXPECT_EQ(test::message_line(s.machine.video), std::string(message_text(28)));
    // A record cut short by the end of the file is the same.
    companion(form_record(1) + amount_record(103, 1200).substr(0, 6));
    load_other_states(s);
    EXPECT_EQ(xy.amounts[OS_REFUND], 0);
    EXPECT_EQ(xy.amounts[OS_OVERPAYMENT], 0) << "every read starts from zero amounts";
}

TEST_F(OtherStatesTest, MappingsReadBeforeTheStateCodeAreNotUsed) {
    write_file(dir / "LINK.F94", "M 1,97,103,98,96,105,\nS XY\n");
    companion(good_return());
    load_other_states(s);
    EXPECT_EQ(xy.present, 'Y');
    // The return does hold 1500 in field 97, so the zero shows that the early M line was not used.
    EXPECT_EQ(xy.amounts[OS_OVERPAYMENT], 0);
}

TEST_F(OtherStatesTest, TheLinkFileIsNotReadAgainWhileTheSlotsCodeStaysAndABlankSlotIsSkipped) {
    companion(good_return());
    load_other_states(s);
    // The new link file has no M line. The 2500 below can arrive only through the mappings kept
    // from the first read.
    write_file(dir / "LINK.F94", "S XY\nN Changed\n");
    companion(form_record(1) + amount_record(97, 2500));
    load_other_states(s);
    EXPECT_EQ(xy.state_name, "Xylophonia Comm");
    EXPECT_EQ(xy.amounts[OS_OVERPAYMENT], 2500) << "the companion return is read every time";
    // A blank slot is skipped and its record not touched.
    s.options.programs[0].code = "  ";
    load_other_states(s);
    EXPECT_EQ(xy.amounts[OS_OVERPAYMENT], 2500);
    // present turns to 'N' while the old amounts stay, so a reader of the record must check
    // present first.
    EXPECT_EQ(xy.present, 'N');
}

TEST_F(OtherStatesTest, AStateCodeThatIsNoFileNameReachesNoFile) {
    // The code is a backslash and a dot, which cannot form a file extension. The state must stay
    // absent even with a similarly named file in the directory.
    write_file(dir / "LINK.F94", "S \\.\n");
    write_file(dir / "SMITH..4", "");
    load_other_states(s);
    EXPECT_EQ(xy.present, 'N');
}

}  // namespace
}  // namespace kestra
