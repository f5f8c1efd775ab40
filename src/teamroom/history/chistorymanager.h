#ifndef CHISTORYMANAGER_H
#define CHISTORYMANAGER_H

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <QScopedPointer>
#include <QTextDocument>

class CHistoryImportDialog;
class CHistoryReader;
class CHistorySearchModel;
class CHistorySearchThread;
class CJidModel;
class QSortFilterProxyModel;

namespace Ui {
class CHistoryManager;
}

// The history window: the partners with stored history and a calendar of
// their conversation days, a search over all stored conversations, and the
// rendered conversations with a find bar. It only reads the history.
class CHistoryManager : public QDialog
{
    Q_OBJECT
public:
    explicit CHistoryManager(QWidget *parent = nullptr);
    ~CHistoryManager() override;

    QString jid() const { return m_jid; }

public slots:
    void setJid(const QString &jid);
    void loadHistory();
    void readSettings();
    void handleCurrentJidChanged(const QModelIndex &current, const QModelIndex &previous);
    void handleHistoryLoadingFinished(const QString &html);
    void handleDateSelection();
    void handleSearchPatternEdited(const QString &pattern);
    void handleChecks(int state);
    void setupButtonsState();
    void handleNextButton();
    void handlePreviousButton();
    void handleCurrentTabChanged(int index);
    void handleBigSearchButton();
    // The current search ended.
    void handleSearchEnd();
    void handleBigSearchPatternEdited(const QString &text);
    void handleCurrentUserChanged(const QModelIndex &current, const QModelIndex &previous);
    void highlightCalendar(int month = -1, int year = -1);
    void makeImportDialog();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void dropSearch();
    void giveUpSearch();
    void writeSettings();
    QTextDocument::FindFlags findFlags() const;
    QString partnerName() const;
    void showPages();
    void tracePartners() const;
    void traceProgress(int value) const;

    QScopedPointer<Ui::CHistoryManager> ui;
    CJidModel *m_jidModel;
    QSortFilterProxyModel *m_jidFilter;
    CHistoryReader *m_reader;
    QString m_jid;
    QDate m_date;
    QPointer<CHistorySearchThread> m_searchThread;
    QPointer<CHistorySearchModel> m_searchModel;
    QString m_searchDateFormat;
    QPointer<CHistoryImportDialog> m_importDialog;
};

#endif // CHISTORYMANAGER_H
