// The fixed table of row-24 messages, each text led by its level digit.
#include "screen/message_line.h"

namespace kestra {

// Level "0" shows the message silently; "1" and "2" sound the bell as well.
const std::array<std::string_view, MESSAGE_COUNT> MESSAGES = {
    "2Program disk not in B: or not installed",           // 0
    "1Invalid drive for temp work file",                  // 1
    "1Invalid value",                                     // 2
    "120K of free space needed on temp work drive",       // 3
    "2Not enough memory",                                 // 4
    "1Diskette error (probably full)",                    // 5
    "1Invalid filename",                                  // 6
    "1Drive for temp work disk not ready",                // 7
    "1TO drive cannot be same as FROM drive",             // 8
    "1Can't delete main form",                            // 9
    "1Disk drive error",                                  // 10
    "1Can't write tax return to disk",                    // 11
    "1First load a tax return into memory",               // 12
    "1No tax returns found on data drive/path",           // 13
    "2Printer not ready. Correct and press any key.",     // 14
    "1No supporting detail for this line",                // 15
    "1Can't support any more forms",                      // 16
    "1Program not found.",                                // 17
    "1Can't change control codes on HP printer",          // 18
    "1Error with temp storage file",                      // 19
    "1Can't chain any more forms to this form",           // 20
    "1Not filing joint return",                           // 21
    "1Max number of copies in use",                       // 22
    "2Must start a new return from the main menu",        // 23
    "1Drive and/or path invalid.",                        // 24
    "2Must access this form using F6 on specific line",   // 25
    "1Max number of returns listed",                      // 26
    "1Supporting form cannot attach to this tax return",  // 27
    "1Error loading tax return",                          // 28
    "1Entry not permitted. Supporting form present.",     // 29
    "",                                                   // 30 (not used)
    "2Bad date format. Enter as MM-DD-YY (04/15/94)",     // 31
    "1Can't find print driver (.DRV)",                    // 32
    "1Not enough memory to convert w/i Kestra.",          // 33
    "1Conversion program not found.",                     // 34
    "2Date must be 01-01-94 or later",                    // 35
    "2Date must be 01-01-95 or later",                    // 36
    "1Can't open tax file",                               // 37
    "",                                                   // 38 (not used)
    "1Can't create tax file",                             // 39
    "1Print file for form not found",                     // 40
    "1LaserForms Software not installed",                 // 41
    "1Calculator result exceeds Kestra limits",           // 42
    "1Letter must first be created",                      // 43
    "1Not enough memory to link to NELCO",                // 44
    "1Electronic Filing not installed",                   // 45
    "1Nelco Direct Entry not installed",                  // 46
    "",                                                   // 47 (not used)
    "1Form 1040PC not installed",                         // 48
    "0DCNs on Form 8453 were updated...",                 // 49
    "1Help file must be installed on hard drive",         // 50
    "1Help not available for this topic",                 // 51
    "1Ending date must be after beginning date",          // 52
    "1Print field(s) overflowed - you MUST round!",       // 53
    "0System options have been set to defaults",          // 54
    "1Use Sys Config (#4) to select Nelco or TaxLink",    // 55
    "1Can't insert...no blank lines below cursor.",       // 56
    "2Bad date format. Enter as MM-YY (03/94)",           // 57
};

// The number is the entry's position in the table, so an entry put in or taken out anywhere but at
// the end renumbers those after it, and constants such as MSG_BAD_NAME would then show another
// text. The view returned points into a string literal, so it stays valid for the whole run.
// show_message reads the level digit from the table itself, since it is gone from this result.
std::string_view message_text(int number) {
    // Valid numbers are 0 to 57; -1 and 58 both end here. The test must precede the lookup, as
    // operator[] does not check its index.
    if (number < 0 || number >= MESSAGE_COUNT) {
        return {};
    }
    const std::string_view text = MESSAGES[static_cast<size_t>(number)];
    // substr(1) throws on an empty view, so the unused entries 30, 38 and 47 are returned as they
    // are. Otherwise the first character is dropped whatever it is: entry 6, "1Invalid filename",
    // gives "Invalid filename". An entry without its level digit would lose its first letter. A
    // caller can't tell an unused number from one out of range, as both give an empty text.
    return text.empty() ? text : text.substr(1);
}

}  // namespace kestra
