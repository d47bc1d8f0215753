#pragma once

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

// The lines the program logs in one category while it lives.
struct LogCapture {
    explicit LogCapture(const char* category) : m_previous(qInstallMessageHandler(&LogCapture::handle))
    {
        s_category = category;
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("%1.info=true").arg(QLatin1String(category)));
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static QStringList lines() { return s_lines; }
    static void clear() { s_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtInfoMsg && context.category && qstrcmp(context.category, s_category) == 0)
            s_lines << message;
    }
    QtMessageHandler m_previous;
    static inline const char* s_category = nullptr;
    static inline QStringList s_lines;
};
