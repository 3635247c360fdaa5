#include "osu/ReadFailure.h"

#include "osu/OsuException.h"

#include <string>

namespace Osu::_Detail {

namespace {

constexpr std::string_view ReaderSignature =
    "class std::basic_istream<char,struct std::char_traits<char> > &__cdecl "
    "Osu::_Detail::OsuBeatmapReader::operator ()(class std::basic_istream<char,struct std::char_traits<char> > &,"
    "class Osu::OsuBeatmap &) throw(class Osu::OsuException)";

} // namespace

void FailRead(std::string_view reason, std::string_view detail)
{
    std::string message;
    message.reserve(3 + ReaderSignature.size() + 2 + reason.size() + detail.size());
    message += "in ";
    message += ReaderSignature;
    message += ": ";
    message += reason;
    message += detail;
    throw OsuException(std::move(message));
}

} // namespace Osu::_Detail
