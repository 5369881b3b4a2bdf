/*
 * Compares the run's current arcade total with a stored record and gives ContinueDialog one line
 * of text, or has it hide the line. The leveled flag chooses between the active level's record and
 * the general one. With setOnEnable set this happens whenever the component is enabled;
 * setContinueInfo is also registered for calls by name.
 */
#include "gameplay/continue/AddContinueInfoFromArcadeScoreAndRecord.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/RandomExt.h"
#include "framework/core/StringTemplate.h"
#include "gameplay/arcade/ArcadeScore.h"
#include "gameplay/continue/ContinueDialog.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/records/GameplayRecords.h"

TW_REGISTER(AddContinueInfoFromArcadeScoreAndRecord) {
  r.field("recordId", &AddContinueInfoFromArcadeScoreAndRecord::recordId);
  r.field("leveled", &AddContinueInfoFromArcadeScoreAndRecord::leveled);
  r.field("underRecordShowLimitAmount", &AddContinueInfoFromArcadeScoreAndRecord::underRecordShowLimitAmount);
  r.field("underRecordTemplates", &AddContinueInfoFromArcadeScoreAndRecord::underRecordTemplates);
  r.field("atRecordMessage", &AddContinueInfoFromArcadeScoreAndRecord::atRecordMessage);
  r.field("overRecordMessage", &AddContinueInfoFromArcadeScoreAndRecord::overRecordMessage);
  r.field("setOnEnable", &AddContinueInfoFromArcadeScoreAndRecord::setOnEnable);
  r.method("setContinueInfo", &AddContinueInfoFromArcadeScoreAndRecord::setContinueInfo);
}

void AddContinueInfoFromArcadeScoreAndRecord::onEnable() {
  if (setOnEnable) setContinueInfo();
}

namespace {
void setLine(ContinueDialog* dialog, const std::string& text) {
  engine::Log::info(engine::cat("AddContinueInfoFromArcadeScoreAndRecord: status line \"", text, "\""));
  dialog->setStatusInfoText(text);
}
}  // namespace

void AddContinueInfoFromArcadeScoreAndRecord::setContinueInfo() {
  ContinueDialog* dialog = ContinueDialog::i();
  if (!dialog) return;
  GameplayRecords* records = GameplayRecords::i();
  // A level without an arcade score has nothing to compare.
  if (!records || !ArcadeScore::hasInstance()) {
    dialog->hideStatusInfoText();
    return;
  }
  const int score = ArcadeScore::i()->currentTotalScore;
  // The lookups below fill this in; it is read only once has is true.
  float record = 0;
  bool has = false;
  if (leveled) {
    LevelManager* levels = LevelManager::i();
    Level* level = levels ? levels->ActiveLevel() : nullptr;
    has = level && records->getLevelRecord(level->Id(), recordId, record);
  } else {
    has = records->getGeneralRecord(recordId, record);
  }
  if (!has) {
    // Hidden rather than left alone, because the line may still show the text of an earlier offer.
    dialog->hideStatusInfoText();
    return;
  }
  const float ratio = float(score) / record;
  if (ratio < 1.0f) {
    const int missing = int(record - float(score));
    // With a limit of 200 and a record of 1000, a score of 700 misses 300 and hides the line,
    // while 850 misses 150 and shows it. A limit of -1 switches off the distance test only: an
    // empty template list still hides the line, which also keeps the random pick below from
    // indexing an empty vector.
    if ((underRecordShowLimitAmount != -1 && missing >= underRecordShowLimitAmount) || underRecordTemplates.empty()) {
      dialog->hideStatusInfoText();
      return;
    }
    const std::string& pick = underRecordTemplates[size_t(RandomExt::randomIndexForArray(int(underRecordTemplates.size())))];
    setLine(dialog,
        StringTemplate::activateLineBreaks(StringTemplate::fill(pick, "missing", std::to_string(missing))));
  } else if (ratio == 1.0f) {
    setLine(dialog, StringTemplate::activateLineBreaks(atRecordMessage));
  } else {
    setLine(dialog, StringTemplate::activateLineBreaks(overRecordMessage));
  }
}
