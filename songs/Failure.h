#pragma once

#include "bms/BmsException.h"
#include "bmson/BmsonException.h"
#include "converter/TscException.h"
#include "osu/OsuException.h"
#include "songs/SongException.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

namespace Tapscribe::Songs {

// Runs work; on failure gives the one line a run prints after "tapscribe: [Error] ". The one
// place where failures are caught: main for a run, the song mode for each map and song.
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
    } catch (const Bmson::BmsonException& error) {
        return error.Message;
    } catch (const TscException& error) {
        return error.Message;
    } catch (const SongException& error) {
        return error.Message;
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& error) {
        return error.what();
    }
}

} // namespace Tapscribe::Songs
