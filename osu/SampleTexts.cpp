#include "osu/SampleTexts.h"

namespace Osu::_Detail {

std::shared_ptr<std::string> SampleTexts::Find(std::string_view name)
{
    const auto known = _Texts.find(name);
    if (known != _Texts.end())
        return known->second;
    auto text = std::make_shared<std::string>(name);
    if (_Texts.size() < SampleLimit)
        _Texts.emplace(*text, text); // the key views into the shared text, which the map keeps
    return text;
}

} // namespace Osu::_Detail
