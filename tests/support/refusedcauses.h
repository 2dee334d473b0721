// The causes a disk's refusal of a file is said with, by the system's errno:
// one table for every test that makes a disk refuse with each of them.
#pragma once

#include <QString>
#include <QtTest>

#include <cerrno>

struct RefusedCause {
    const char* row;
    int error;
    const char* said;
};

inline constexpr RefusedCause kRefusedCauses[] = {
    {"read-only disk", EROFS, "읽기 전용 디스크여서 쓸 수 없습니다."},
    {"folder marked unchangeable", EPERM, "폴더가 변경할 수 없도록 설정되어 있어 쓸 수 없습니다."},
    {"no right to the folder", EACCES, "폴더에 쓸 권한이 없습니다."},
    {"disk fault", EIO,
     "디스크 오류(입출력 오류)로 파일을 쓸 수 없습니다. 디스크(USB 메모리, 네트워크 드라이브)의 연결과 상태를 확인한 뒤 다시 "
     "하십시오."},
};

// The cause said for `error` (one of the table's).
inline QString refusedCause(int error)
{
    for (const RefusedCause& c : kRefusedCauses)
        if (c.error == error) return QString::fromUtf8(c.said);
    return QString();
}

// The columns "error" and "cause", a row for each refusal.
inline void addRefusedCauseRows()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    for (const RefusedCause& c : kRefusedCauses) QTest::newRow(c.row) << c.error << QString::fromUtf8(c.said);
}
