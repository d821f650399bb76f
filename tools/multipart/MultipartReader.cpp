/*
 * Splits a multipart body by scanning for its boundary, which is taken from the content type and
 * given the leading "--" it carries in the body. Each pass reads one part's headers up to the
 * first blank line, then its data up to the CRLF before the next boundary.
 */
#include "tools/multipart/MultipartReader.h"

#include <QRegularExpression>
#include <QString>

namespace multipart {

std::vector<platform::HttpPart> readParts(const QByteArray& body, const QByteArray& contentType) {
    static const QByteArray kCRLF = "\r\n";
    std::vector<platform::HttpPart> out;
    const auto match = QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)\"?"))
                           .match(QString::fromLatin1(contentType));
    if (!match.hasMatch()) return out;
    const QByteArray boundary = "--" + match.captured(1).toLatin1();
    qsizetype pos = body.indexOf(boundary);
    while (pos >= 0) {
        pos += boundary.size();
        // A boundary directly followed by "--" is the closing one and ends the scan.
        if (body.mid(pos, 2) == "--") break;
        pos += 2;  // CRLF after the boundary
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0) break;
        const qsizetype next = body.indexOf(kCRLF + boundary, headerEnd);
        if (next < 0) break;
        platform::HttpPart part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QString text = QString::fromUtf8(line.trimmed());
            if (text.startsWith(QLatin1String("Content-Disposition"), Qt::CaseInsensitive)) {
                // The \b keeps "filename=" from matching as the field name, since no word boundary
                // falls between its "e" and "n".
                static const QRegularExpression name(QStringLiteral("\\bname=\"([^\"]*)\""));
                static const QRegularExpression file(QStringLiteral("filename=\"([^\"]*)\""));
                part.name = name.match(text).captured(1);
                part.fileName = file.match(text).captured(1);
                part.disposition =
                    text.section(QLatin1Char(':'), 1).section(QLatin1Char(';'), 0, 0).trimmed().toUtf8();
            } else if (text.startsWith(QLatin1String("Content-Type"), Qt::CaseInsensitive)) {
                part.contentType = text.section(QLatin1Char(':'), 1).trimmed();
            }
        }
        // For example, headers ending at 50 and the next CRLF at 60 give the 6 bytes 54 to 59.
        // Setting pos to next + 2 then lands on that boundary, which the next pass steps over.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        out.push_back(std::move(part));
        pos = next + 2;
    }
    return out;
}

}  // namespace multipart
