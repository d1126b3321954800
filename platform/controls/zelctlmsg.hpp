// zelctlmsg: the controls' texts, by number from the client's resource catalog through
// the kernel library; "" for a missing message or catalog.
#ifndef ZELCTLMSG_HPP
#define ZELCTLMSG_HPP

#include <QString>
#include <QStringList>

QString ZelCtlMessage(qint32 number);
// text with %1$s .. %7$s replaced by texts; texts it does not place are appended, each
// after a blank.
QString ZelCtlFormat(const QString& text, const QStringList& texts);

#endif
