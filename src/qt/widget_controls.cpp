#include "qt/widget_controls.h"

#include <QLineEdit>
#include <QPushButton>

#include "qt/control_widgets.h"
#include "qt/fitted_font.h"
#include "qt/log_box.h"
#include "qt/picture_widget.h"
#include "qt/qt_text.h"
#include "text/encoding.h"

namespace quorvane {
namespace {}  // namespace

Text WidgetControls::ReadContent(EditBox box) const {
  if (box == EditBox::编辑框1) return ToTextLines(widgets_.Log()->toPlainText());
  return ToText(widgets_.LineEdit(box)->text());
}

void WidgetControls::WriteContent(EditBox box, const Text& text) {
  if (box == EditBox::编辑框1) {
    widgets_.Log()->ReplaceText(ToQStringLines(text));
    logTail_ = OpenDisplayTail(text.view());
    logTailEdits_ = widgets_.Log()->EditCount();
    return;
  }
  QLineEdit* edit = widgets_.LineEdit(box);
  const QString string = ToQString(text);
  // A box's maximum length limits typing only; a program write is never cut.
  if (edit->maxLength() < string.size()) edit->setMaxLength(static_cast<int>(string.size()));
  edit->setText(string);
  edit->setCursorPosition(0);
}

void WidgetControls::WriteDisabled(Button button, bool disabled) {
  QPushButton* target = widgets_.PushButton(button);
  if (disabled && target->hasFocus()) target->clearFocus();
  target->setDisabled(disabled);
}

void WidgetControls::WriteCaption(Button button, const Text& caption) {
  QPushButton* target = widgets_.PushButton(button);
  target->setText(ToQString(caption));
  FitCaption(target);
}

void WidgetControls::WritePicture(PictureBox box, const Bytes& picture) {
  widgets_.Picture(box)->SetPicture(picture);
}

void WidgetControls::AppendLog(const Text& line) {
  if (line.empty()) {
    widgets_.Log()->AppendText(QString());
    return;
  }
  LogBox* log = widgets_.Log();
  // The box shows the open end as a line break or a U+FFFD; it is taken back and written
  // again together with the line, so that the pair decodes as the concatenation would. After
  // any other change to the box the old end stays as it is shown.
  const bool join = !logTail_.empty() && log->EditCount() == logTailEdits_;
  const std::string tail = join ? logTail_ : std::string();
  const Text joined = Text(tail) + line;
  const qsizetype shown = join ? ToQStringLines(Text(tail)).size() : 0;
  log->AppendText(ToQStringLines(joined), shown);
  logTail_ = OpenDisplayTail(joined.view());
  logTailEdits_ = log->EditCount();
}

}  // namespace quorvane
