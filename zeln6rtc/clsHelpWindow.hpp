// clsHelpWindow: the help window over a Qt Help collection: contents, index and
// full-text search beside the page.
#ifndef CLSHELPWINDOW_HPP
#define CLSHELPWINDOW_HPP

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;

// Shows the pages of a help collection (qthelp:// links).
class clsHelpBrowser final : public QTextBrowser {
  Q_OBJECT
 public:
  clsHelpBrowser(QHelpEngine* engine, QWidget* parent);
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QHelpEngine* _pEngine;
};

class clsHelpWindow final : public QWidget {
  Q_OBJECT
 public:
  enum class Page { Contents, Index };

  explicit clsHelpWindow(const QString& collectionFile);

  QString CollectionFile() const { return _szCollectionFile; }
  // Shows the window with contents or index (and search) in front.
  void ShowPage(Page page);
  QTabWidget* Tabs() const { return _pTabs; }
  clsHelpBrowser* Browser() const { return _pBrowser; }

 public slots:
  void ShowLink(const QUrl& url);

 private:
  QWidget* IndexPage();
  QWidget* SearchPage();

  QString _szCollectionFile;
  QHelpEngine* _pEngine;
  QTabWidget* _pTabs;
  clsHelpBrowser* _pBrowser;
  QLineEdit* _pIndexFilter = nullptr;
  bool _bShownFirstPage = false;
};

#endif
