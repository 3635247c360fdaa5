#include "bms/BmsIds.h"

#include "bms/BmsException.h"
#include "bms/IdText.h"
#include "bms/NumberFormat.h"
#include "bms/Signatures.h"
#include "text/Message.h"
#include "text/NumberText.h"

namespace Bms {

namespace {

// "in <signature>: <What>. (Given <given>, expect [<lowest>, <highest>])"
std::string OutOfBoundsMessage(const char* signature, const char* what, const std::string& given,
                               const std::string& lowest, const std::string& highest)
{
    return Text::MessageIn(signature, what) + ". (Given " + given + ", expect [" + lowest + ", " + highest + "])";
}

// Digit value of one base-36 character, either letter case; -1 for anything else. Written
// out rather than through std::toupper, which depends on the locale and on the sign of char.
int Base36Value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Both cases give the same id: "aB" reads as 10 * 36 + 11 = 371 and is written back as "AB".
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return -1;
}

} // namespace

BmsReferenceId& BmsReferenceId::operator=(const std::uint16_t& value)
{
    // The number is unsigned, so the upper limit is the only one to test.
    if (value > MaxValue)
        throw BmsException(_Detail::ReferenceIdRangeMessage(std::to_string(value)));
    Value = value;
    return *this;
}

BmsReferenceId& BmsReferenceId::operator=(const std::string& text)
{
    // A text of any other length gets -1 twice and fails like a bad character, without reading
    // past a shorter string.
    const int high = text.size() == 2 ? Base36Value(text[0]) : -1;
    const int low = text.size() == 2 ? Base36Value(text[1]) : -1;
    if (high < 0 || low < 0) {
        // The limits go through ToString so that the message shows them as "00" and "ZZ", the
        // notation of the rejected text.
        BmsReferenceId lowest;
        lowest.Value = 0;
        BmsReferenceId highest;
        highest.Value = MaxValue;
        throw BmsException(OutOfBoundsMessage(_Detail::Signatures::ReferenceIdFromText, "Unexpected BmsReferenceId format", text,
                                              lowest.ToString(), highest.ToString()));
    }
    // Two valid digits reach at most 35 * 36 + 35 = 1295, which is MaxValue, so no range test is
    // needed.
    Value = static_cast<std::uint16_t>(high * 36 + low);
    return *this;
}

std::string BmsReferenceId::ToString() const
{
    std::string text;
    _Detail::AppendReferenceIdText(text, *this);
    return text;
}

BmsSectionId& BmsSectionId::operator=(const std::uint16_t& value)
{
    if (value > MaxValue)
        throw BmsException(_Detail::SectionIdRangeMessage(std::to_string(value)));
    Value = value;
    return *this;
}

std::string BmsSectionId::ToString() const
{
    std::string text;
    _Detail::AppendSectionIdText(text, *this);
    return text;
}

namespace _Detail {

void AppendLongReferenceIdText(std::string& text, std::uint16_t value)
{
    // Sixteen bits take at most four base-36 digits (65535 is "1EKF"), so the buffer cannot run
    // out.
    char digits[8];
    char* first = digits + sizeof digits;
    // Digits come out lowest first and are filled in from the end; the count of two pads small
    // values with zeros.
    for (int written = 0; value > 0 || written < 2; ++written, value /= 36)
        *--first = Base36Digits[value % 36];
    text.append(first, digits + sizeof digits);
}

void AppendSectionIdText(std::string& text, BmsSectionId id)
{
    // Past 999 the hundreds digit would be '0' + 10, which is ':' and no digit.
    if (id.Value > BmsSectionId::MaxValue) {
        Text::AppendInteger(text, id.Value);
        return;
    }
    const char digits[3] = {static_cast<char>('0' + id.Value / 100), static_cast<char>('0' + id.Value / 10 % 10),
                            static_cast<char>('0' + id.Value % 10)};
    text.append(digits, 3);
}

void AppendLineKey(std::string& text, BmsSectionId section, std::uint8_t channel)
{
    char usual[5];
    if (WriteUsualLineKey(usual, section, channel)) {
        text.append(usual, sizeof usual);
        return;
    }
    AppendSectionIdText(text, section);
    if (channel == ScrollChannel) {
        text += "SC";
        return;
    }
    if (channel > 99) {
        Text::AppendInteger(text, channel);
        return;
    }
    const char digits[2] = {static_cast<char>('0' + channel / 10), static_cast<char>('0' + channel % 10)};
    text.append(digits, 2);
}

} // namespace _Detail

std::string _Detail::ReferenceIdRangeMessage(const std::string& given)
{
    return OutOfBoundsMessage(_Detail::Signatures::ReferenceIdFromNumber, "BmsReferenceId out of range", given, "0",
                              std::to_string(BmsReferenceId::MaxValue));
}

std::string _Detail::SectionIdRangeMessage(const std::string& given)
{
    return OutOfBoundsMessage(_Detail::Signatures::SectionIdFromNumber, "BmsSectionId out of range", given, "0",
                              std::to_string(BmsSectionId::MaxValue));
}

} // namespace Bms
