#include "tools/walk/Script.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace walk {

QString Failure::message() const {
    if (line <= 0) return QStringLiteral("walk: %1: %2").arg(step, why);
    return QStringLiteral("walk: line %1: %2: %3").arg(line).arg(step, why);
}

namespace {

struct Token {
    QString text;
    bool quoted = false;
};

// Splits a line into words and "quoted texts" (where \" and \\ stand for " and \); a "#" that starts
// a word begins a comment. Returns the reason when the line cannot be split.
QString tokenize(const QString& line, std::vector<Token>& tokens, QString& source) {
    // `end` stays just past the last token, so `source` keeps the step without a trailing comment
    // or spaces.
    int i = 0;
    const int n = int(line.size());
    int end = 0;
    while (true) {
        while (i < n && line.at(i).isSpace()) ++i;
        // A "#" starts a comment only at the start of a word: a#b is one word, and inside quotes
        // "#" is plain text.
        if (i >= n || line.at(i) == QLatin1Char('#')) break;
        Token token;
        if (line.at(i) == QLatin1Char('"')) {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('\\') && i + 1 < n &&
                    (line.at(i + 1) == QLatin1Char('"') || line.at(i + 1) == QLatin1Char('\\'))) {
                    token.text += line.at(i + 1);
                    i += 2;
                } else if (c == QLatin1Char('"')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    token.text += c;
                    ++i;
                }
            }
            // With no clean end to the tokens, the whole trimmed line is shown as the step.
            if (!closed) {
                source = line.trimmed();
                return QStringLiteral("a text lacks its closing quote");
            }
            // "ab"c is rejected rather than read as two tokens.
            if (i < n && !line.at(i).isSpace()) {
                source = line.trimmed();
                return QStringLiteral("a space must follow a closing quote");
            }
        } else {
            while (i < n && !line.at(i).isSpace()) token.text += line.at(i++);
        }
        end = i;
        tokens.push_back(std::move(token));
    }
    source = line.left(end).trimmed();
    return {};
}

std::optional<double> duration(const Token& token) {
    // Accepts 2s, 1.5s, 1.s and .5s, but not -1s, 1e3s or a quoted text, so a duration is never
    // negative.
    static const QRegularExpression form(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)s$"));
    if (token.quoted || !form.match(token.text).hasMatch()) return std::nullopt;
    return token.text.chopped(1).toDouble();
}

std::optional<double> number(const Token& token) {
    bool ok = false;
    const double value = token.text.toDouble(&ok);
    if (token.quoted || !ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A shot's name becomes a file in the output folder, so it may not climb out of it.
bool isFileName(const QString& name) {
    // A leading dot refuses ".", ".." and hidden names, and slashes fail the character check.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// Fills the step from its words; the reason when they do not make a step.
QString read(const std::vector<Token>& t, const CustomSteps& custom, Step& step) {
    using Kind = Step::Kind;
    // parse calls this only with at least one token, so t[0] exists.
    const QString& name = t[0].text;
    const auto args = t.size() - 1;
    if (t[0].quoted) return QStringLiteral("a step starts with its name");

    if (name == u"tap") {
        const QString usage = QStringLiteral("tap takes a \"text\", class:Name or tag:N");
        if (args != 1) return usage;
        const Token& target = t[1];
        if (target.quoted) {
            step.kind = Kind::TapText;
            step.text = target.text;
            return target.text.isEmpty() ? usage : QString();
        }
        // A bare "class:" fails the length test and falls through to the usage text.
        if (target.text.startsWith(u"class:") && target.text.size() > 6) {
            step.kind = Kind::TapClass;
            step.text = target.text.mid(6);
            return {};
        }
        if (target.text.startsWith(u"tag:")) {
            bool ok = false;
            // "tag:" or "tag:x" fails the conversion; the kind is set anyway, but parse drops the
            // step on any reason.
            step.tag = target.text.mid(4).toInt(&ok);
            step.kind = Kind::TapTag;
            return ok ? QString() : usage;
        }
        return usage;
    }
    if (name == u"type") {
        step.kind = Kind::Type;
        if (args != 1 || !t[1].quoted) return QStringLiteral("type takes a \"text\"");
        step.text = t[1].text;
        return {};
    }
    if (name == u"return" || name == u"backspace") {
        step.kind = name == u"return" ? Kind::Return : Kind::Backspace;
        return args == 0 ? QString() : QStringLiteral("%1 takes nothing more").arg(name);
    }
    if (name == u"drag" || name == u"fling") {
        step.kind = name == u"drag" ? Kind::Drag : Kind::Fling;
        std::vector<double> v;
        for (std::size_t i = 1; i < t.size(); ++i)
            if (auto x = number(t[i])) v.push_back(*x);
        // Both counts are needed: in drag 10 20 "30" 40 the quoted word is not a number, which
        // leaves three values.
        if (args != 4 || v.size() != 4) return QStringLiteral("%1 takes four numbers: x1 y1 x2 y2").arg(name);
        step.from = {v[0], v[1]};
        step.to = {v[2], v[3]};
        return {};
    }
    if (name == u"wait") {
        const QString usage =
            QStringLiteral("wait takes a time (wait 1.5s), text \"text\" [5s] or request /path [5s]");
        // One word after wait means a pause; a bad duration leaves 0 seconds and returns the usage
        // text.
        if (args == 1) {
            step.kind = Kind::Pause;
            auto s = duration(t[1]);
            step.seconds = s.value_or(0);
            return s ? QString() : usage;
        }
        if (args < 2 || args > 3 || t[1].quoted) return usage;
        step.seconds = Script::kDefaultDeadline;
        if (args == 3) {
            auto s = duration(t[3]);
            if (!s) return usage;
            step.seconds = *s;
        }
        // Both wait forms keep their second word here; a request's path may also be quoted, since
        // only its leading "/" is checked.
        step.text = t[2].text;
        if (t[1].text == u"text") {
            step.kind = Kind::WaitText;
            return t[2].quoted && !step.text.isEmpty() ? QString() : usage;
        }
        if (t[1].text == u"request") {
            step.kind = Kind::WaitRequest;
            return step.text.startsWith(QLatin1Char('/')) ? QString()
                                                          : QStringLiteral("a request's path starts with /");
        }
        return usage;
    }
    if (name == u"shot") {
        step.kind = Kind::Shot;
        // The argument count is checked first, so t[1] is read only when it exists.
        if (args < 1 || args > 2 || !isFileName(t[1].text))
            return QStringLiteral("shot takes a file name of letters, digits, \"-\", \"_\" and \".\"");
        step.text = t[1].text;
        if (args == 2) {
            // A scale other than the phone's 2: "1x", "3x", "1.5x".
            const QString& scale = t[2].text;
            bool ok = false;
            // "1.5x" gives 1.5; "x", "0x" and "5x" are refused, and without a second word the
            // scale stays 2.
            const double value =
                scale.endsWith(QLatin1Char('x')) && !t[2].quoted ? scale.chopped(1).toDouble(&ok) : 0;
            if (!ok || value <= 0 || value > 4)
                return QStringLiteral("a shot's scale is 1x to 4x, such as 1x");
            step.scale = value;
        }
        return {};
    }
    // Built-in names are matched first, so a custom step named tap or wait is never reached; its
    // arguments lose their quotes, and a missing check accepts any.
    if (auto found = custom.find(name); found != custom.end()) {
        step.kind = Kind::Custom;
        step.text = name;
        for (std::size_t i = 1; i < t.size(); ++i) step.arguments << t[i].text;
        return found->second.check ? found->second.check(step.arguments) : QString();
    }
    return QStringLiteral("unknown step \"%1\"").arg(name);
}

}  // namespace

Script Script::parse(const QString& text, const CustomSteps& custom) {
    Script script;
    // Splitting on \n and chopping a trailing \r reads both LF and CRLF text; lines are counted
    // from 1.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        std::vector<Token> tokens;
        Step step;
        step.line = i + 1;
        QString why = tokenize(line, tokens, step.source);
        // A blank or comment-only line adds no step.
        if (why.isEmpty() && tokens.empty()) continue;
        if (why.isEmpty()) why = read(tokens, custom, step);
        if (!why.isEmpty()) {
            // A failed script holds no steps, so isValid() is false and nothing is left to run.
            script.steps_.clear();
            script.failure_ = Failure{step.line, step.source, why};
            return script;
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

Script Script::load(const QString& path, const CustomSteps& custom) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Script script;
        script.failure_ = Failure{0, path, QStringLiteral("cannot read it (%1)").arg(file.errorString())};
        return script;
    }
    return parse(QString::fromUtf8(file.readAll()), custom);
}

}  // namespace walk
