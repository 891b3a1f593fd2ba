// DragOutData: what dragging entries out carries, made when a drop target asks for it. As
// `text/uri-list`, the dragged rows extracted into a private folder (`PrepareFiles`, once, on the
// first request); as "XdndDirectSave0", when offered (`SaveDirectly` set), the rows extracted
// straight into the folder the target names, answered "S", "F" or "E" (commands/direct_save.h).
// A request that comes while one is being answered (the progress window lets events run) gets
// nothing.
#pragma once

#include <QList>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <optional>

namespace lmzip::app {

class DragOutData : public QMimeData {
  Q_OBJECT

 public:
  static constexpr const char* kDirectSaveType = "XdndDirectSave0";
  // The files a drop gets: empty when they could not be made (after saying why).
  using PrepareFiles = std::function<QList<QUrl>()>;
  // The direct save's answer, one character.
  using SaveDirectly = std::function<QByteArray()>;

  DragOutData(PrepareFiles prepareFiles, SaveDirectly saveDirectly);

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  PrepareFiles prepareFiles;
  SaveDirectly saveDirectly;
  mutable std::optional<QList<QUrl>> files;
  mutable QByteArray directSaveAnswer;
  mutable bool answering = false;
};

}  // namespace lmzip::app
