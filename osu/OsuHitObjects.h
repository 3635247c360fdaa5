#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Osu {

struct OsuSliderNode {
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    std::uint8_t HitSound = 0; // the edge sound
    std::shared_ptr<std::string> SampleFilename;
};

class OsuHitObject {
public:
    virtual std::string ToString() const = 0;
    virtual std::uint8_t GetTypeCode() const = 0;
    virtual ~OsuHitObject() = 0;

    // In this order the members leave no gaps on 32-bit targets (WebAssembly), where a map's
    // millions of objects then take a sixth less memory.
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    std::int32_t Time = 0;
    std::shared_ptr<std::string> SampleFilename; // null when the line names no sample
    std::uint8_t HitSound = 0;
    bool NewCombo = false;

protected:
    OsuHitObject() = default;
    OsuHitObject(const OsuHitObject&) = default;
    OsuHitObject& operator=(const OsuHitObject&) = default;
};

class OsuCircle : public OsuHitObject {
public:
    std::string ToString() const override;
    std::uint8_t GetTypeCode() const override;
};

class OsuSlider : public OsuHitObject {
public:
    std::string ToString() const override;
    std::uint8_t GetTypeCode() const override;

    char CurveType = 'L';
    double Length = 0.0;
    OsuSliderNode EndNode;
    std::vector<OsuSliderNode> Nodes;
};

class OsuSpinner : public OsuHitObject {
public:
    std::string ToString() const override;
    std::uint8_t GetTypeCode() const override;

    std::int32_t EndTime = 0;
};

// A mania hold note; EndTime is the release.
class OsuHold : public OsuHitObject {
public:
    std::string ToString() const override;
    std::uint8_t GetTypeCode() const override;

    std::int32_t EndTime = 0;
};

} // namespace Osu
