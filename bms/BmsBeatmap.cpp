#include "bms/BmsBeatmap.h"

#include "bms/IdText.h"
#include "bms/NumberFormat.h"
#include "text/NumberText.h"

#include <cstddef>
#include <string_view>
#include <typeinfo>

namespace Bms {

namespace {

using Text::AppendGeneral;
using Text::AppendInteger;
using _Detail::AppendReferenceIdText;
using _Detail::DataSignificantDigits;
using _Detail::HeaderSignificantDigits;

// Each banner line sits between empty lines; the spelling "DEFINATION" is part of the format.
constexpr std::string_view HeaderBanner = "**********[HEADER FIELD]**********\n\n";
constexpr std::string_view DefinitionBanner = "\n********[DEFINATION FIELD]********\n\n";
constexpr std::string_view MainDataBanner = "\n*********[MAINDATA FIELD]*********\n\n";

// Longest text of a number at 15 significant digits: "-1.23456789012345e-308".
constexpr std::size_t MaxGeneralLength = 24;
// "#" + five-character key + ":" + "\n".
constexpr std::size_t LineKeyOverhead = 8;
// The payload's length but for hand-set ids past "ZZ", which take more than two characters.
std::size_t PayloadLength(const BmsDataUnit& unit)
{
    if (typeid(unit) == typeid(BmsReferenceListDataUnit))
        return 2 * static_cast<const BmsReferenceListDataUnit&>(unit).List.size();
    if (const auto* references = dynamic_cast<const BmsReferenceListDataUnit*>(&unit))
        return 2 * references->List.size();
    if (const auto* integers = dynamic_cast<const BmsIntegerListDataUnit*>(&unit))
        return 2 * integers->List.size();
    return MaxGeneralLength;
}

// Enough for the whole text of a chart but for ids, measures and channels written longer by
// hand, so that a text of hundreds of kilobytes is not copied as it grows.
std::size_t EstimateLength(const BmsBeatmap& chart)
{
    std::size_t length = 512 + chart.Genre.size() + chart.Title.size() + chart.Subtitle.size() +
                         chart.Artist.size() + chart.StageFile.size() + chart.Preview.size();
    for (const auto& [id, name] : chart.Wavs)
        length += LineKeyOverhead + name.size();
    for (const auto& [id, name] : chart.Bmps)
        length += LineKeyOverhead + name.size();
    length += (chart.Bpms.size() + chart.Scrolls.size()) * (LineKeyOverhead + 3 + MaxGeneralLength);
    for (const auto& unit : chart.DataUnits)
        if (unit)
            length += LineKeyOverhead + PayloadLength(*unit);
    return length;
}

void AppendTextLine(std::string& text, std::string_view command, std::string_view value)
{
    text += command;
    text += value;
    text += '\n';
}

template <typename Integer>
void AppendNumberLine(std::string& text, std::string_view command, Integer value)
{
    text += command;
    AppendInteger(text, value);
    text += '\n';
}

// Empty strings still get their line, which then ends with the blank after the command word.
void AppendHeaderField(std::string& text, const BmsBeatmap& chart)
{
    text += HeaderBanner;
    AppendNumberLine(text, "#PLAYER ", chart.Player);
    AppendTextLine(text, "#GENRE ", chart.Genre);
    AppendTextLine(text, "#TITLE ", chart.Title);
    AppendTextLine(text, "#SUBTITLE ", chart.Subtitle);
    AppendTextLine(text, "#ARTIST ", chart.Artist);
    text += "#BPM ";
    AppendGeneral(text, chart.Bpm, HeaderSignificantDigits);
    text += '\n';
    AppendNumberLine(text, "#PLAYLEVEL ", chart.PlayLevel);
    AppendNumberLine(text, "#RANK ", chart.Rank);
    if (chart.DefExRank)
        AppendNumberLine(text, "#DEFEXRANK ", *chart.DefExRank);
    AppendNumberLine(text, "#TOTAL ", chart.Total);
    AppendTextLine(text, "#STAGEFILE ", chart.StageFile);
    if (!chart.Preview.empty())
        AppendTextLine(text, "#PREVIEW ", chart.Preview);
    AppendNumberLine(text, "#LNTYPE ", chart.LnType);
    // Only the second long-note type marks its ends with an object id.
    if (chart.LnType == 2) {
        text += "#LNOBJ ";
        AppendReferenceIdText(text, chart.LnObj);
        text += '\n';
    }
    AppendNumberLine(text, "#DIFFICULTY ", chart.Difficulty);
}

// "#WAV0A kick.wav": command, id, one blank, the name as stored (blanks and all).
void AppendNameDefinitions(std::string& text, std::string_view command,
                           const std::map<BmsReferenceId, std::string>& names)
{
    for (const auto& [id, name] : names) {
        text += command;
        AppendReferenceIdText(text, id);
        text += ' ';
        text += name;
        text += '\n';
    }
}

// The maps are ordered by id value, which is also the order of the id texts.
void AppendDefinitionField(std::string& text, const BmsBeatmap& chart)
{
    text += DefinitionBanner;
    AppendNameDefinitions(text, "#WAV", chart.Wavs);
    text += '\n';
    AppendNameDefinitions(text, "#BMP", chart.Bmps);
    text += '\n';
    for (const auto& [id, tempo] : chart.Bpms) {
        text += "#BPM";
        AppendReferenceIdText(text, id);
        text += ' ';
        AppendGeneral(text, tempo, DataSignificantDigits);
        text += '\n';
    }
    for (const auto& [id, speed] : chart.Scrolls) {
        text += "#SCROLL";
        AppendReferenceIdText(text, id);
        text += ' ';
        AppendGeneral(text, speed, DataSignificantDigits);
        text += '\n';
    }
}

void AppendPayload(std::string& text, const BmsDecimalDataUnit& unit)
{
    AppendGeneral(text, unit.Value, DataSignificantDigits);
}

void AppendPayload(std::string& text, const BmsIntegerListDataUnit& unit)
{
    for (std::uint8_t value : unit.List)
        _Detail::AppendHexByte(text, value);
}

// The hot loop of a large chart. Most slots are empty: the payload starts as all "00" and
// only the other ids are written over it, two characters each.
void AppendPayload(std::string& text, const BmsReferenceListDataUnit& unit)
{
    const std::vector<BmsReferenceId>& list = unit.List;
    const std::size_t start = text.size();
    text.append(2 * list.size(), '0');
    char* const out = text.data() + start;
    std::size_t place = list.size();
    _Detail::ForEachOccupied(list, [&](std::size_t at) {
        if (list[at].Value > BmsReferenceId::MaxValue) {
            place = at;
            return false;
        }
        _Detail::WriteReferenceIdText(out + 2 * at, list[at]);
        return true;
    });
    if (place == list.size())
        return;
    // A hand-set value past "ZZ" needs more than two characters: the rest goes the slow way.
    text.resize(start + 2 * place);
    for (; place < list.size(); ++place)
        AppendReferenceIdText(text, list[place]);
}

// The kinds are asked in a fixed order: decimal, integer list, reference list. A unit of no
// known kind keeps its key with an empty payload.
void AppendPayload(std::string& text, const BmsDataUnit& unit)
{
    // Reference lists are nearly every line of a chart: an exact type match settles them
    // without the casts below, with the same answer, since a unit of exactly that type is
    // neither of the other two kinds.
    if (typeid(unit) == typeid(BmsReferenceListDataUnit))
        AppendPayload(text, static_cast<const BmsReferenceListDataUnit&>(unit));
    else if (const auto* decimal = dynamic_cast<const BmsDecimalDataUnit*>(&unit))
        AppendPayload(text, *decimal);
    else if (const auto* integers = dynamic_cast<const BmsIntegerListDataUnit*>(&unit))
        AppendPayload(text, *integers);
    else if (const auto* references = dynamic_cast<const BmsReferenceListDataUnit*>(&unit))
        AppendPayload(text, *references);
}

// "#00111:", in one append for a key of the usual widths: every line of a chart starts so.
void AppendLineStart(std::string& text, const BmsDataUnit& unit)
{
    char start[7] = {'#', 0, 0, 0, 0, 0, ':'};
    if (_Detail::WriteUsualLineKey(start + 1, unit.Section, unit.Channel)) {
        text.append(start, sizeof start);
        return;
    }
    text += '#';
    _Detail::AppendLineKey(text, unit.Section, unit.Channel);
    text += ':';
}

// "#00111:00ZZ00ZZ": "#", measure and channel, ":", the payload of the unit's kind.
void AppendMainDataField(std::string& text, const BmsBeatmap& chart)
{
    text += MainDataBanner;
    for (const auto& unit : chart.DataUnits) {
        if (!unit)
            continue;
        AppendLineStart(text, *unit);
        AppendPayload(text, *unit);
        text += '\n';
    }
}

} // namespace

BmsBeatmap::BmsBeatmap() : LnObj(std::string("ZZ")) {}

std::string BmsBeatmap::ToString() const
{
    std::string text;
    text.reserve(EstimateLength(*this));
    AppendHeaderField(text, *this);
    AppendDefinitionField(text, *this);
    AppendMainDataField(text, *this);
    return text;
}

} // namespace Bms
