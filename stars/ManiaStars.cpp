#include "stars/ManiaStars.h"

#include "stars/ManiaNotes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Stars {

namespace {

constexpr std::size_t MaxColumns = 18;
constexpr double SectionLength = 400.0;
constexpr double IndividualDecay = 0.125;
constexpr double OverallDecay = 0.3;
constexpr double HoldFactor = 1.25;
constexpr double ReleaseCurveCentre = 30.0;
constexpr double ReleaseCurveSlope = 0.27;
constexpr double PeakWeightDecay = 0.9;
constexpr double StarScale = 0.018;

// "a - 1 > b", written so: the game's 1 ms tolerance, kept to the last bit.
bool Clearly(double a, double b)
{
    return a - 1.0 > b;
}

// The latest object of a column, from which a later object's hold and release are judged.
struct _Previous {
    // Before a column's first object, an end that nothing is judged against.
    double End = -std::numeric_limits<double>::infinity();
    std::int32_t Key = 0;
    bool Present = false;

    double Start() const { return Key; }
};

// pow(base, elapsed / 1000), kept for the gaps under 8 s between notes, which start on whole
// milliseconds: the same call on the same value, so the same bits, made once per gap
// instead of once per note.
class _Decay {
public:
    explicit _Decay(double base) : _Base(base), _Known(KnownGaps, std::numeric_limits<double>::quiet_NaN()) {}

    double AfterWhole(std::int64_t elapsed)
    {
        if (elapsed < 0 || elapsed >= static_cast<std::int64_t>(KnownGaps))
            return After(static_cast<double>(elapsed));
        double& known = _Known[static_cast<std::size_t>(elapsed)];
        if (std::isnan(known))
            known = After(static_cast<double>(elapsed));
        return known;
    }

    double After(double elapsed) const { return std::pow(_Base, elapsed / 1000.0); }

private:
    static constexpr std::size_t KnownGaps = 8192;

    double _Base;
    std::vector<double> _Known;
};

// The strain of each column and of the whole, object by object.
class _Strain {
public:
    explicit _Strain(std::int32_t columns) : _Columns(static_cast<std::size_t>(columns)) {}

    // Folds in one object; gap is the time since the previous note's start.
    void Add(const ManiaNote& note, std::int64_t gap)
    {
        double holdFactor = 1.0;
        double release = 0.0;
        // A note that ends before it starts (a slider of negative length) may be held over by
        // any column; any other only by an object that ends clearly after it starts.
        if (note.End < note.Start())
            Overlaps(note, holdFactor, release);
        else if (Clearly(_LatestEnd, note.Start()))
            OverlapsOfReaching(note, holdFactor, release);
        _LatestEnd = note.End > _LatestEnd ? note.End : _LatestEnd;
        _Reaching |= 1u << note.Column;

        _Previous& column = _Latest[static_cast<std::size_t>(note.Column)];
        const std::int64_t columnGap = column.Present ? std::int64_t{note.Key} - column.Key : note.Key;
        double& individual = _Individual[static_cast<std::size_t>(note.Column)];
        individual = individual * _IndividualDecay.AfterWhole(columnGap) + 2.0 * holdFactor;
        // A chord takes its hardest column.
        _Highest = gap <= 1 ? std::max(_Highest, individual) : individual;
        _Overall = _Overall * _OverallDecay.AfterWhole(gap) + (1.0 + release) * holdFactor;
        // Not always M + V in the last bit, as the game computes it.
        _Total = _Total + ((_Highest + _Overall) - _Total);
        column = {note.End, note.Key, true};
    }

    double Total() const { return _Total; }

    // The strain left at time, elapsed after the latest object.
    double DecayedBy(double elapsed)
    {
        return _Highest * _IndividualDecay.After(elapsed) + _Overall * _OverallDecay.After(elapsed);
    }

private:
    // The hold factor and release of a note that earlier objects may hold over, judged
    // against every column; also takes the latest end down to what the columns now hold.
    void Overlaps(const ManiaNote& note, double& holdFactor, double& release)
    {
        bool overlap = false;
        double latestEnd = -std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < _Columns; ++c) {
            const _Previous& previous = _Latest[c];
            Judge(note, previous, holdFactor, overlap);
            latestEnd = previous.End > latestEnd ? previous.End : latestEnd;
        }
        if (overlap)
            release = Release(note);
        _LatestEnd = latestEnd;
    }

    // The same for a note that ends as it starts or later: only the columns whose object
    // still ends clearly after its start can hold over it, and as notes come in order of
    // start, a column that no longer does stays out until its next object.
    void OverlapsOfReaching(const ManiaNote& note, double& holdFactor, double& release)
    {
        bool overlap = false;
        double latestEnd = -std::numeric_limits<double>::infinity();
        for (std::uint32_t left = _Reaching; left != 0; left &= left - 1) {
            const auto c = static_cast<std::size_t>(std::countr_zero(left));
            const _Previous& previous = _Latest[c];
            if (!Clearly(previous.End, note.Start())) {
                _Reaching &= ~(1u << c);
                continue;
            }
            Judge(note, previous, holdFactor, overlap);
            latestEnd = previous.End > latestEnd ? previous.End : latestEnd;
        }
        if (overlap)
            release = Release(note);
        _LatestEnd = latestEnd;
    }

    static void Judge(const ManiaNote& note, const _Previous& previous, double& holdFactor, bool& overlap)
    {
        if (Clearly(previous.End, note.End) && Clearly(note.Start(), previous.Start()))
            holdFactor = HoldFactor;
        if (Clearly(previous.End, note.Start()) && Clearly(note.End, previous.End) && Clearly(note.Start(), previous.Start()))
            overlap = true;
    }

    // The release of a note that overlaps another's: by how close its end lies to any
    // column's latest end.
    double Release(const ManiaNote& note) const
    {
        double closestEnd = std::abs(note.End - note.Start());
        for (std::size_t c = 0; c < _Columns; ++c)
            closestEnd = std::min(closestEnd, std::abs(note.End - _Latest[c].End));
        return 1.0 / (1.0 + std::exp(ReleaseCurveSlope * (ReleaseCurveCentre - closestEnd)));
    }

    std::size_t _Columns;
    std::array<_Previous, MaxColumns> _Latest{};
    std::array<double, MaxColumns> _Individual{};
    // At least the latest end of the reaching columns' objects, never NaN.
    double _LatestEnd = -std::numeric_limits<double>::infinity();
    // The columns whose object may still end clearly after a coming note's start.
    std::uint32_t _Reaching = 0;
    _Decay _IndividualDecay{IndividualDecay};
    _Decay _OverallDecay{OverallDecay};
    double _Highest = 0.0;
    double _Overall = 1.0;
    double _Total = 0.0;
};

// The peak strain of each 400 ms section that holds any.
class _Peaks {
public:
    void Open(double start) { _SectionEnd = std::ceil(start / SectionLength) * SectionLength; }

    // Closes the sections that end before start, decaying the strain from previousStart.
    void Reach(double start, double previousStart, _Strain& strain)
    {
        bool spent = false;
        while (start > _SectionEnd) {
            Store();
            // The strain only decays: once it reaches 0, the rest of the gap stays at 0.
            _Current = spent ? 0.0 : strain.DecayedBy(_SectionEnd - previousStart);
            spent = _Current == 0.0;
            _SectionEnd += SectionLength;
        }
    }

    void Raise(double strain) { _Current = std::max(_Current, strain); }

    // The peaks weighed from the hardest down.
    double Weighed()
    {
        Store();
        std::sort(_Stored.begin(), _Stored.end(), std::greater<>());
        double sum = 0.0;
        double weight = 1.0;
        for (const double peak : _Stored) {
            sum += peak * weight;
            weight *= PeakWeightDecay;
        }
        return sum;
    }

private:
    void Store()
    {
        if (_Current > 0.0)
            _Stored.push_back(_Current);
    }

    std::vector<double> _Stored;
    double _Current = 0.0;
    double _SectionEnd = 0.0;
};

} // namespace

double ManiaStarRating(const Osu::OsuBeatmap& beatmap)
{
    const std::vector<ManiaNote> notes = ManiaNotes(beatmap);
    if (notes.size() < 2)
        return 0.0;
    _Strain strain(ManiaColumns(beatmap));
    _Peaks peaks;
    peaks.Open(notes[1].Start());
    for (std::size_t i = 1; i < notes.size(); ++i) {
        if (i > 1)
            peaks.Reach(notes[i].Start(), notes[i - 1].Start(), strain);
        strain.Add(notes[i], std::int64_t{notes[i].Key} - notes[i - 1].Key);
        peaks.Raise(strain.Total());
    }
    return StarScale * peaks.Weighed();
}

} // namespace Stars
