// A drag's data made on request.
#include "lmzip/app/drag_out_data.h"

namespace lmzip::app {

DragOutData::DragOutData(PrepareFiles prepare, SaveDirectly save)
    : prepareFiles(std::move(prepare)), saveDirectly(std::move(save)) {}

QStringList DragOutData::formats() const {
  QStringList types = QMimeData::formats();
  // The direct save first: a target that takes it looks for it before the list of files.
  if (saveDirectly) types.prepend(kDirectSaveType);
  if (!types.contains("text/uri-list")) types << "text/uri-list";
  return types;
}

bool DragOutData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant DragOutData::retrieveData(const QString& mimeType, QMetaType type) const {
  const bool directSave = saveDirectly && mimeType == kDirectSaveType;
  if (!directSave && mimeType != "text/uri-list") return QMimeData::retrieveData(mimeType, type);
  if (answering) return {};
  struct Answering {
    bool& flag;
    explicit Answering(bool& f) : flag(f) { flag = true; }
    ~Answering() { flag = false; }
  } answeringNow(answering);
  if (directSave) {
    // Asked once per drop: the files are written by the first answer.
    if (directSaveAnswer.isEmpty()) directSaveAnswer = saveDirectly();
    return directSaveAnswer;
  }
  if (!files) files = prepareFiles();
  QVariantList urls;
  for (const QUrl& url : *files) urls << url;
  return urls;
}

}  // namespace lmzip::app
