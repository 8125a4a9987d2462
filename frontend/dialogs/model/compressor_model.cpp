#include "frontend/dialogs/model/compressor_model.h"

#include <utility>

namespace frontend::dialogs {

CompressorModel::CompressorModel(CompressorJob compressorJob, std::string* storedSwitches)
    : job(std::move(compressorJob)), stored_(storedSwitches) {}

CompressorModel::Outcome CompressorModel::run(DialogServices& services) {
  if (!job.runEnabled() || !check(services.tools.boxes)) return Outcome::StayOpen;
  const std::string switches = encode();
  stored_.store(switches);
  job.run(switches, services);
  return Outcome::Close;
}

CompressorModel::Outcome CompressorModel::sendBatch(DialogServices& services) {
  if (!check(services.tools.boxes)) return Outcome::StayOpen;
  const std::string switches = encode();
  stored_.store(switches);
  job.sendBatch(switches, services);
  return Outcome::Close;
}

}  // namespace frontend::dialogs
