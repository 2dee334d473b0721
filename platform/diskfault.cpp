/*
 * Maps the errno of a failed open or read to a Korean message about the disk; an errno outside the
 * switch gives an empty string, which the longer text hands on instead of blaming the disk.
 */
#include "diskfault.h"

#include <cerrno>

QString DiskFaultCause(int err)
{
    switch (err) {
    case EIO: return QStringLiteral("디스크 오류(입출력 오류)가 났습니다.");
    case ENXIO:
    case ENODEV: return QStringLiteral("디스크가 빠졌거나 응답하지 않습니다.");
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case ENOLINK: return QStringLiteral("네트워크 디스크가 응답하지 않습니다.");
    default: return {};
    }
}

QString DiskReadFaultText(const QString& head, const QString& path, int err)
{
    const QString cause = DiskFaultCause(err);
    if (cause.isEmpty()) return {};
    return head + path + QLatin1Char('\n') + cause
           + QStringLiteral("\n파일의 잘못이 아니라 그 파일이 있는 디스크의 오류입니다. 디스크를 확인한 뒤 다시 실행하세요.");
}
