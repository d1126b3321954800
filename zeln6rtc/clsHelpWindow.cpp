#include "clsHelpWindow.hpp"

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clsIcons.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

clsHelpBrowser::clsHelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), _pEngine(engine) {
  setObjectName(QStringLiteral("helpBrowser"));
}

QVariant clsHelpBrowser::loadResource(int type, const QUrl& name) {
  // Pages inside the collection come from the engine's file data; any other URL is loaded the way
  // QTextBrowser loads it by default.
  if (name.scheme() == QLatin1String("qthelp")) return _pEngine->fileData(name);
  return QTextBrowser::loadResource(type, name);
}

clsHelpWindow::clsHelpWindow(const QString& collectionFile)
    : _szCollectionFile(collectionFile), _pEngine(new QHelpEngine(collectionFile, this)), _pTabs(new QTabWidget) {
  setObjectName(QStringLiteral("helpWindow"));
  // Leaves this top-level window out when Qt decides whether closing the last window quits the
  // application.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowIcon(clsIcon(clsPicture::Help));
  setWindowTitle(fu_getMessageText(RES_CLIENT_TITLE));
  fu_applyHebrewLayout(this);
  _pEngine->setReadOnly(false);   // the search index is kept beside the collection
  _pEngine->setupData();
  _pBrowser = new clsHelpBrowser(_pEngine, this);

  QHelpContentWidget* contents = _pEngine->contentWidget();
  contents->setObjectName(QStringLiteral("helpContents"));
  connect(contents, &QHelpContentWidget::linkActivated, this, &clsHelpWindow::ShowLink);
  // The contents model is filled after setupData; once it is created, the tree is expanded in
  // full.
  connect(_pEngine->contentModel(), &QHelpContentModel::contentsCreated, contents, &QTreeView::expandAll);
  _pTabs->setObjectName(QStringLiteral("helpTabs"));
  // The tab order matters: ShowPage takes index 0 as the contents and index 1 as the index.
  _pTabs->setUsesScrollButtons(false);
  _pTabs->addTab(contents, fu_getMessageText(RES_HELP_CONTENTS));
  _pTabs->addTab(IndexPage(), fu_getMessageText(RES_HELP_INDEX));
  _pTabs->addTab(SearchPage(), fu_getMessageText(RES_HELP_SEARCH));

  auto* splitter = new QSplitter;
  splitter->addWidget(_pTabs);
  splitter->addWidget(_pBrowser);
  // Only the browser stretches, so extra width goes to the page; the initial sizes of 300 and 620
  // add up to the window's width of 920.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({300, 620});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  resize(920, 620);
}

QWidget* clsHelpWindow::IndexPage() {
  auto* page = new QWidget;
  _pIndexFilter = new QLineEdit;
  _pIndexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
  _pIndexFilter->setClearButtonEnabled(true);
  QHelpIndexWidget* index = _pEngine->indexWidget();
  index->setObjectName(QStringLiteral("helpIndex"));
  // Every change in the filter box narrows the index list at once.
  connect(_pIndexFilter, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
  // Enter in the filter box opens the index entry that is currently selected.
  connect(_pIndexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& document, const QString&) { ShowLink(document.url); });
  // When a keyword leads to several documents, the first one is shown.
  connect(index, &QHelpIndexWidget::documentsActivated, this,
          [this](const QList<QHelpLink>& documents, const QString&) {
            if (!documents.isEmpty()) ShowLink(documents.first().url);
          });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(_pIndexFilter);
  layout->addWidget(index);
  return page;
}

QWidget* clsHelpWindow::SearchPage() {
  QHelpSearchEngine* search = _pEngine->searchEngine();
  auto* page = new QWidget;
  QHelpSearchQueryWidget* query = search->queryWidget();
  QHelpSearchResultWidget* results = search->resultWidget();
  query->setObjectName(QStringLiteral("helpSearchQuery"));
  results->setObjectName(QStringLiteral("helpSearchResults"));
  // The query widget only signals; the search itself runs on the text taken from its input.
  connect(query, &QHelpSearchQueryWidget::search, search, [search, query] { search->search(query->searchInput()); });
  connect(results, &QHelpSearchResultWidget::requestShowLink, this, &clsHelpWindow::ShowLink);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(query);
  layout->addWidget(results, 1);
  // Builds the full-text index in the background. This needs the engine not to be read-only, as
  // set above.
  search->scheduleIndexDocumentation();
  return page;
}

void clsHelpWindow::ShowLink(const QUrl& url) { _pBrowser->setSource(url); }

void clsHelpWindow::ShowPage(Page page) {
  // Done once, so that later calls keep whatever page the user has reached.
  if (!_bShownFirstPage) {
    // The collection's first page: the start of its table of contents.
    const QStringList documents = _pEngine->registeredDocumentations();
    if (!documents.isEmpty()) {
      const QList<QUrl> files = _pEngine->files(documents.first(), QString(), QStringLiteral("html"));
      // Every file named index.html is shown in turn, so the last one found stays in the browser.
      // If no documentation is registered, nothing is shown, yet the flag is still set below.
      for (const QUrl& file : files) {
        if (file.fileName() == QLatin1String("index.html")) ShowLink(file);
      }
    }
    _bShownFirstPage = true;
  }
  // Only the contents and index tabs are chosen here; the search tab is reached by the user.
  _pTabs->setCurrentIndex(page == Page::Index ? 1 : 0);
  // The filter box gets the focus so the user can type a keyword at once.
  if (page == Page::Index) _pIndexFilter->setFocus();
  show();
  raise();
  activateWindow();
}
