#include "stars/ManiaStars.h"

#include "stars/ManiaNotes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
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
    double Start = 0.0;
    double End = 0.0;
    bool Present = false;
};

// The strain of each column and of the whole, object by object.
class _Strain {
public:
    // Folds in one object; gap is the time since the previous note's start.
    void Add(const ManiaNote& note, double gap)
    {
        double holdFactor = 1.0;
        bool overlap = false;
        double closestEnd = std::abs(note.End - note.Start);
        for (const _Previous& previous : _Latest) {
            if (!previous.Present)
                continue;
            if (Clearly(previous.End, note.End) && Clearly(note.Start, previous.Start))
                holdFactor = HoldFactor;
            if (Clearly(previous.End, note.Start) && Clearly(note.End, previous.End) && Clearly(note.Start, previous.Start))
                overlap = true;
            closestEnd = std::min(closestEnd, std::abs(note.End - previous.End));
        }
        const double release = overlap ? 1.0 / (1.0 + std::exp(ReleaseCurveSlope * (ReleaseCurveCentre - closestEnd))) : 0.0;

        _Previous& column = _Latest[static_cast<std::size_t>(note.Column)];
        const double columnGap = column.Present ? note.Start - column.Start : note.Start;
        double& individual = _Individual[static_cast<std::size_t>(note.Column)];
        individual = individual * std::pow(IndividualDecay, columnGap / 1000.0) + 2.0 * holdFactor;
        // A chord takes its hardest column.
        _Highest = gap <= 1.0 ? std::max(_Highest, individual) : individual;
        _Overall = _Overall * std::pow(OverallDecay, gap / 1000.0) + (1.0 + release) * holdFactor;
        // Not always M + V in the last bit, as the game computes it.
        _Total = _Total + ((_Highest + _Overall) - _Total);
        column = {note.Start, note.End, true};
    }

    double Total() const { return _Total; }

    // The strain left at time, elapsed after the latest object.
    double DecayedBy(double elapsed) const
    {
        return _Highest * std::pow(IndividualDecay, elapsed / 1000.0) + _Overall * std::pow(OverallDecay, elapsed / 1000.0);
    }

private:
    std::array<_Previous, MaxColumns> _Latest{};
    std::array<double, MaxColumns> _Individual{};
    double _Highest = 0.0;
    double _Overall = 1.0;
    double _Total = 0.0;
};

// The peak strain of each 400 ms section that holds any.
class _Peaks {
public:
    void Open(double start) { _SectionEnd = std::ceil(start / SectionLength) * SectionLength; }

    // Closes the sections that end before start, decaying the strain from previousStart.
    void Reach(double start, double previousStart, const _Strain& strain)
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
    _Strain strain;
    _Peaks peaks;
    peaks.Open(notes[1].Start);
    for (std::size_t i = 1; i < notes.size(); ++i) {
        if (i > 1)
            peaks.Reach(notes[i].Start, notes[i - 1].Start, strain);
        strain.Add(notes[i], notes[i].Start - notes[i - 1].Start);
        peaks.Raise(strain.Total());
    }
    return StarScale * peaks.Weighed();
}

} // namespace Stars
