#include "songs/SongAudio.h"

#include "audio/SilentFrame.h"
#include "songs/Failure.h"
#include "songs/SongNames.h"

namespace Tapscribe::Songs {

namespace {

const std::optional<Audio::Mp3Start> NoStart;

} // namespace

SongAudio::SongAudio(SongSource& source, const EntryIndex& index, bool copy)
    : _Source(source), _Index(index), _Copy(copy)
{
}

double SongAudio::LagOf(const std::string& audioFilename)
{
    const auto safe = SafeName(audioFilename);
    if (!safe)
        return 0.0;
    const auto found = _Index.ByFoldedName.find(FoldedName(*safe));
    if (found == _Index.ByFoldedName.end())
        return 0.0;
    const std::optional<Audio::Mp3Start>& start = _Probe(found->second);
    if (!start)
        return 0.0;
    _Timed.insert(found->second);
    return _Copy ? start->LagAsCopied() : start->LagAsIs();
}

std::optional<Mp3CopyPlan> SongAudio::CopyPlanOf(std::size_t entry)
{
    const std::optional<Audio::Mp3Start>& start = _Probe(entry);
    if (!start || !start->TakesSilentFrame())
        return std::nullopt;
    Mp3CopyPlan plan{start->TagFrameStart, start->TagFrameSize, start->First, {}, _Timed.contains(entry)};
    if (start->TagFrames > 0 && start->TagBytes > start->TagFrameSize)
        plan.Bitrate = Audio::SilentBitrateIndex(start->First, start->TagFrames, start->TagBytes - start->TagFrameSize);
    return plan;
}

const std::optional<Audio::Mp3Start>& SongAudio::_Probe(std::size_t entry)
{
    const std::string& name = _Index.SafeNames[entry];
    if (!Audio::IsMp3Name(name))
        return NoStart;
    // An empty result is cached too, so an unreadable or non-MP3 file is neither read nor warned
    // about twice.
    const auto known = _Starts.find(entry);
    if (known != _Starts.end())
        return known->second;
    Audio::Mp3Probe probe;
    const auto failure = FailureOf([&] { _Source.ReadHead(entry, [&](std::string_view chunk) { return probe.Feed(chunk); }); });
    std::optional<Audio::Mp3Start> start = failure ? std::nullopt : probe.Result();
    if (failure)
        _Warnings.push_back({{}, "file " + name + " could not be read: " + *failure});
    else if (!start)
        _Warnings.push_back({{}, "file " + name + " is not an MP3: used as it is"});
    // The returned reference stays valid, as later insertions into an unordered_map do not move
    // its elements.
    return _Starts.emplace(entry, start).first->second;
}

} // namespace Tapscribe::Songs
