/*
 * Builds the About dialog: the program picture on the left, two message-text labels on the right
 * and an OK button below. The first label is bold and enlarged. Texts, font and layout direction
 * all come from the modGeneral helpers.
 */
#include "frmAbout.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "clsIcons.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(fu_getMessageText(RES_ABOUT_CAPTION));
  fu_applyHebrewLayout(this);
  const QFont font = fu_messageFont(RES_FONT_NAME, RES_FONT_SIZE);

  auto* picture = new QLabel;
  picture->setPixmap(clsIcon(clsPicture::Program).pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  for (int32_t number : {RES_ABOUT_LABEL1, RES_ABOUT_LABEL2}) {
    auto* label = new QLabel(fu_getMessageText(number));
    // The number in the name is the message number's offset from RES_ABOUT_LABEL1 plus one, so the
    // first label is lblAbout1.
    label->setObjectName(QStringLiteral("lblAbout%1").arg(number - RES_ABOUT_LABEL1 + 1));
    QFont labelFont = font;
    // The first label names the product: it stands out.
    if (number == RES_ABOUT_LABEL1) {
      labelFont.setBold(true);
      // The size is scaled by 1.3, so a 10-point message font becomes 13 points.
      labelFont.setPointSizeF(font.pointSizeF() * 1.3);
    }
    label->setFont(labelFont);
    label->setWordWrap(true);
    texts->addWidget(label);
  }
  // The stretch keeps the labels at the top when the dialog is taller than they need.
  texts->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(picture);
  // Stretch factor 1 gives the text column all the extra width, while the picture keeps its own
  // size.
  body->addLayout(texts, 1);

  QDialogButtonBox* buttons = fu_okButton(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}
