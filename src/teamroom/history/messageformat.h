#ifndef MESSAGEFORMAT_H
#define MESSAGEFORMAT_H

#include <QString>

// One chat message as one line of HTML: its time, its author and its text,
// each in the colour of the line's kind. The live kinds are formatted on the
// GUI thread, the recent and history kinds on the history engine's thread;
// every function here may run on any thread.
//
// The colours come from the settings groups "Appearance/ConversationWindow/
// Colors" and "Appearance/HistoryManager/Colors", read into one table the
// first time a line is formatted and again only by loadMessageColors().
QString formatRecentIncomingMessage(const QString &message, const QString &dateTime, const QString &userName);
QString formatRecentOutgoingMessage(const QString &message, const QString &dateTime, const QString &userName);
QString formatIncomingMessage(const QString &message, const QString &dateTime, const QString &userName);
QString formatOutgoingMessage(const QString &message, const QString &dateTime, const QString &userName);
QString formatHistoryOutgoingMessage(const QString &message, const QString &dateTime, const QString &userName);
QString formatHistoryIncomingMessage(const QString &message, const QString &dateTime, const QString &userName);

// Every e-mail address of the text wrapped in a mailto anchor.
QString linkEmailAddresses(const QString &text);
// One stored line as a paragraph of its own without margins, the form the
// history engine gives; an empty line is an empty paragraph. A view that
// appends to the history then lays out only the last paragraph again.
QString historyParagraph(const QString &line);

// Every line feed turned into "<br>".
QString newlinesToBreaks(const QString &text);
// Plain text for rich text: only '<', '>' and '&' become entities.
QString escapeRichText(const QString &plain);
// (Re)reads the colour table from the settings: only the keys the user's
// settings hold; without any, every colour is empty (the view's default).
void loadMessageColors();
// The line template of the conversation window's and the history window's
// kinds (the same text); reading either fills the colour table once.
QString messageTemplate();
QString historyMessageTemplate();

#endif // MESSAGEFORMAT_H
