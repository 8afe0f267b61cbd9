#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class QQuickTextDocument;
class QTextDocument;

// The user guide as the help window shows it. The guide of the interface's language is read
// from the program's resources and rendered once from Markdown, the way the window's text item
// renders it, so every position here (a heading's, a match's) is a position in the text the
// window shows and can be selected or scrolled to there. Headings make the table of contents;
// the search finds the query case-insensitively (Cyrillic too) and steps through the matches,
// wrapping at both ends. Lives on the GUI thread; everything is computed when the guide or the
// query changes, nothing while painting.
class UserGuide : public QObject
{
    Q_OBJECT
    // The interface's locale ("ru_RU", "en_US", ...): Russian for "ru", English otherwise.
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY guideChanged)
    Q_PROPERTY(QString language READ language NOTIFY guideChanged)
    Q_PROPERTY(QString markdown READ markdown NOTIFY guideChanged)
    // The table of contents: maps of title, level (1 for "#"), position and anchor.
    Q_PROPERTY(QVariantList sections READ sectionList NOTIFY guideChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY matchesChanged)
    // Indexes of the sections holding at least one match, in order.
    Q_PROPERTY(QVariantList matchingSections READ matchingSections NOTIFY matchesChanged)
    // -1 with no match; the match's span in the shown text otherwise.
    Q_PROPERTY(int currentMatch READ currentMatch NOTIFY currentMatchChanged)
    Q_PROPERTY(int matchStart READ matchStart NOTIFY currentMatchChanged)
    Q_PROPERTY(int matchEnd READ matchEnd NOTIFY currentMatchChanged)
    Q_PROPERTY(int currentSection READ currentSection NOTIFY currentMatchChanged)
public:
    struct Section
    {
        QString title;
        int level = 1;
        int position = 0; // of the heading's first character in the shown text
        QString anchor;   // the heading as a link target ("keyboard-shortcuts")
    };

    explicit UserGuide(QObject *parent = nullptr);

    // "ru" for a Russian locale name ("ru", "ru_RU", "ru-RU"), "en" for any other.
    static QString languageFor(const QString &localeName);
    // The resource holding the guide in `language` ("en" or "ru").
    static QString resourcePath(const QString &language);

    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &name);
    QString language() const { return m_language; }
    QString markdown() const { return m_markdown; }
    // The guide as the window shows it, without formatting; positions index into it.
    QString plainText() const { return m_plain; }
    QList<Section> sections() const { return m_sections; }
    QVariantList sectionList() const;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    // Start positions of every match, in order; each is query().size() long.
    QList<int> matches() const { return m_matches; }
    int matchCount() const { return int(m_matches.size()); }
    QVariantList matchingSections() const;
    int currentMatch() const { return m_current; }
    int matchStart() const;
    int matchEnd() const;
    int currentSection() const;

    // The section a position of the shown text lies in; -1 before the first heading.
    Q_INVOKABLE int sectionAt(int position) const;
    // Spaces the paragraphs and headings of a rendered guide by `gap` pixels (Markdown leaves
    // none); only margins change, so every position stays where it was. Idempotent.
    static void spaceParagraphs(QTextDocument *doc, qreal gap);
    Q_INVOKABLE void spaceParagraphs(QQuickTextDocument *doc, qreal gap);
    // Step to the next or previous match, wrapping around; nothing without matches.
    Q_INVOKABLE void findNext();
    Q_INVOKABLE void findPrevious();

signals:
    void guideChanged();
    void queryChanged();
    void matchesChanged();
    void currentMatchChanged();

private:
    void load();
    void search();
    void setCurrent(int index);

    QString m_localeName;
    QString m_language;
    QString m_markdown;
    QString m_plain;
    QList<Section> m_sections;
    QString m_query;
    QList<int> m_matches;
    int m_current = -1;
};
