/*
 * Models a beatmap's events as one class per kind, each writing its own fields back as an event
 * line through ToString.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Osu {

class OsuEvent {
public:
    virtual std::string ToString() const = 0;
    // Pure, yet each derived destructor still calls it, so OsuEvents.cpp has to give it a body.
    virtual ~OsuEvent() = 0;

    std::uint8_t Layer = 0; // set for sound effects only
    std::string Filename;   // without surrounding quotes

protected:
    OsuEvent() = default;
    OsuEvent(const OsuEvent&) = default;
    OsuEvent& operator=(const OsuEvent&) = default;
};

class OsuBackgroundEvent : public OsuEvent {
public:
    std::string ToString() const override;
};

class OsuVideoEvent : public OsuEvent {
public:
    std::string ToString() const override;

    std::int32_t Time = 0;
};

class OsuSoundEffectEvent : public OsuEvent {
public:
    std::string ToString() const override;

    std::int32_t Time = 0;
    std::uint8_t Volume = 0;
};

} // namespace Osu
