#include "ui/CheckBoxFrame.h"

#include <QAbstractButton>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace alertwell {

void CheckBoxFrame::setTitleWidget(QAbstractButton* title) {
  title_ = title;
  setAccessibleName(title->text().remove(QLatin1Char('&')));
}

void CheckBoxFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect frame = rect();
  if (title_) {
    const QRect title = title_->geometry();
    frame.setTop(title.center().y());
    const int boxWidth = std::min(title.width(), title_->sizeHint().width());
    const QRect gap(title.left() - 2, 0, boxWidth + 4, title.bottom() + 1);
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(gap)));
  }
  // An etched line, as frames of dialogs are drawn.
  qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
}

}  // namespace alertwell
