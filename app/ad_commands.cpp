/*
 * Three script commands work on the engine's AdSystem: one sets how the headless network answers,
 * one prints the state of the newest ad in three formats, one closes the shown ad. They fetch the
 * system through a shared helper, and a failure returns false with its reason in `error`.
 */
#include "app/ad_commands.h"

#include "app/driver.h"
#include "engine/ads/ad_system.h"
#include "engine/ads/null_network.h"

namespace bb::app {

namespace {

AdSystem* ads(Driver& driver, std::string& error) {
  AdSystem* a = driver.engine().system<AdSystem>();
  if (!a) error = "this run has no ad network";
  return a;
}

}  // namespace

bool ads_answer_command(Driver& driver, const std::vector<std::string>& w, std::string& error) {
  if (w.size() != 2) return error = "usage: ads loaded|failed|never", false;
  AdSystem* a = ads(driver, error);
  if (!a) return false;
  // The cast decides whether this run has the network whose answer can be set. It comes before the
  // check of the word, so on another network even a misspelt answer gets this message.
  auto* net = dynamic_cast<NullAdNetwork*>(&a->network());
  if (!net) return error = "ads " + w[1] + " sets the headless ad network; this run uses the desktop one", false;
  if (w[1] == "loaded") net->set_answer(NullAdNetwork::Answer::Loaded);
  else if (w[1] == "failed") net->set_answer(NullAdNetwork::Answer::Failed);
  else if (w[1] == "never") net->set_answer(NullAdNetwork::Answer::Never);
  else return error = "ads needs loaded, failed or never, not \"" + w[1] + "\"", false;
  return true;
}

bool print_ads(Driver& driver, std::ostream& out, std::string& error) {
  AdSystem* a = ads(driver, error);
  if (!a) return false;
  const AdNetwork& net = a->network();
  auto state = [&net](AdFormat f) { return ad_state_name(net.state(net.newest(f))); };
  out << "ads interstitial=" << state(AdFormat::Interstitial) << " banner=" << state(AdFormat::Banner)
      << " video=" << state(AdFormat::RewardedVideo) << "\n";
  return true;
}

bool close_ad_command(Driver& driver, const std::vector<std::string>& w, std::string& error) {
  if (w.size() != 2 || w[1] != "ad") return error = "usage: close ad", false;
  AdSystem* a = ads(driver, error);
  if (!a) return false;
  if (!a->network().close_shown()) return error = "no ad is shown", false;
  return true;
}

}  // namespace bb::app
