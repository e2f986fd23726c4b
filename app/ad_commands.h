#pragma once
// The automation lines that drive and read the ad network: `ads loaded|failed|never`,
// `print ads` and `close ad` (docs/automation.md).

#include <ostream>
#include <string>
#include <vector>

namespace bb::app {

class Driver;

/// `ads loaded|failed|never`: how the headless network answers later loads.
bool ads_answer_command(Driver& driver, const std::vector<std::string>& words, std::string& error);
/// `print ads`: `ads interstitial=S banner=S video=S`, S one of none, loading, loaded, failed, shown.
bool print_ads(Driver& driver, std::ostream& out, std::string& error);
/// `close ad`: closes the shown full-screen ad as its close control would.
bool close_ad_command(Driver& driver, const std::vector<std::string>& words, std::string& error);

}  // namespace bb::app
