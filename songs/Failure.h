#pragma once

#include "bms/BmsException.h"
#include "converter/TscException.h"
#include "osu/OsuException.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

namespace Tapscribe::Songs {

// Runs work; on failure gives the one line a run prints after "tapscribe: [Error] ". The one
// place where failures are caught: main for a run, the song mode for each map and song. The
// beatmap's, the chart's and the converter's own exceptions stand alone; every other module's
// is an Errors::Error, a standard exception.
template <class Work>
std::optional<std::string> FailureOf(Work&& work)
{
    try {
        work();
        return std::nullopt;
    } catch (const Osu::OsuException& error) {
        return error.Message;
    } catch (const Bms::BmsException& error) {
        return error.Message;
    } catch (const TscException& error) {
        return error.Message;
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& error) {
        return error.what();
    }
}

} // namespace Tapscribe::Songs
