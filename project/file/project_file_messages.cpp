// SPDX-License-Identifier: MIT
#include "project/file/project_file_messages.h"

#include <sqlite3.h>

#include <cerrno>

#include "project/file/connection_guard.h"

namespace tarvesko::project::messages {

namespace {

// Turns result codes and facts about a project file into finished Russian sentences for the user.
// The message functions join fixed phrases with the caller's path, versions or reason and return a
// new string; they keep no state and do not touch the file. The two functions that explain codes
// yield a bare phrase without a capital or full stop, so a caller gets the phrase first and passes
// it on as the reason that a message puts in parentheses. These two constants are the closing
// sentences of refusals.
constexpr std::string_view kLeftAsIs = "Файл оставлен как есть.";
// Begins with the same clause as kLeftAsIs and adds what to do next, so a message ends with one or
// the other, not both. It closes the refusals where the project's own content cannot be used.
constexpr std::string_view kTakeBackup =
    "Файл оставлен как есть; возьмите его резервную копию или создайте новый проект.";

// Adds no separators: the phrases carry their own spaces and punctuation. The views may point into
// temporaries such as std::to_string(...) in the caller's braces, which live until the caller's
// full expression ends; keeping the list beyond this call would leave them dangling.
std::string text(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) joined += part;
    return joined;
}

}  // namespace

// Expects an errno value. Codes that mean the same to the user share a phrase: a used-up quota
// (EDQUOT) reads as a full disk, and the process's and the system's limits on open files read
// alike.
std::string reasonOfSystemError(int systemError) {
    switch (systemError) {
        case ENOENT:
            return "нет такого файла или папки";
        case ENOTDIR:
            return "часть пути не является папкой";
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case EROFS:
            return "диск защищен от записи";
        case ENOSPC:
        case EDQUOT:
            return "диск полон";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case ELOOP:
            return "ссылки образуют петлю";
        case EISDIR:
            return "это папка";
        case EIO:
            return "ошибка чтения или записи диска";
        case ENOMEM:
            return "не хватило памяти";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        default:
            // An unlisted number is shown as it is, so 22 gives «системная ошибка 22». Zero would
            // land here too, which is why reasonOf tests for it before calling.
            return "системная ошибка " + std::to_string(systemError);
    }
}

std::string reasonOf(int sqliteCode, int systemError) {
    // Compared before the mask below: this extended code is 1032, and 1032 & 0xff is 8, plain
    // SQLITE_READONLY, which would tell the user of write protection instead of a moved file.
    if (sqliteCode == SQLITE_READONLY_DBMOVED) return "файл перемещен или удален другой программой";
    // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR. Plain and extended codes thus reach the same case.
    switch (sqliteCode & 0xff) {
        case SQLITE_FULL:
            return "диск полон";
        case SQLITE_READONLY:
            return "файл или его папка защищены от записи";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "файл занят другой программой";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "файл поврежден";
        case SQLITE_NOMEM:
            return "не хватило памяти";
        // An interrupt is taken to mean that the time limit ran out, so interrupting a statement
        // for another reason would show this phrase as well. The number is computed from the limit
        // and follows a change of it.
        case SQLITE_INTERRUPT:
            return "работа с файлом длилась дольше " +
                   std::to_string(kStatementLimit.count() / 1000) + " секунд и была прервана";
        // For these codes the system's error says more than SQLite's: SQLITE_IOERR with ENOSPC
        // behind it reads as a full disk, not as a read or write error. The general phrases serve
        // when there is no system error.
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            if (systemError != 0) return reasonOfSystemError(systemError);
            return (sqliteCode & 0xff) == SQLITE_IOERR ? "ошибка чтения или записи диска"
                                                       : "нет доступа к файлу или его папке";
        default:
            // The whole code goes in, not the masked one. The text after the prefix is SQLite's
            // own English; the std::string is needed because two character pointers cannot be
            // added.
            return "ошибка SQLite: " + std::string(sqlite3_errstr(sqliteCode));
    }
}

std::string noPath() { return "Файл проекта не указан."; }

std::string missing(std::string_view path) { return text({"Файл проекта ", path, " не найден."}); }

std::string isFolder(std::string_view path) {
    return text({"Путь ", path, " указывает на папку, а не на файл проекта."});
}

std::string notRegularFile(std::string_view path) {
    return text({"Путь ", path,
                 " указывает не на обычный файл (на устройство, канал или сокет): проект в "
                 "нем храниться не может."});
}

std::string cannotOpen(std::string_view path, std::string_view reason) {
    return text({"Не удалось открыть файл проекта ", path, " (", reason, ")."});
}

std::string cannotCreate(std::string_view path, std::string_view reason) {
    return text({"Не удалось создать файл проекта ", path, " (", reason, ")."});
}

// A zero-byte file is most often what a failed copy or a crash of the disk left of a project: it
// is refused rather than quietly shown as an empty project. This program never leaves one, since
// it makes a new file under another name and renames it into place.
std::string empty(std::string_view path) {
    return text({"Файл проекта ", path,
                 " пуст (0 байт): в нем нет ни предприятия, ни источников. Возможно, он был "
                 "обрезан при копировании или сбое диска. ",
                 kTakeBackup});
}

std::string notSqlite(std::string_view path) {
    return text({"Файл ", path,
                 " не является файлом проекта: это не база данных SQLite, или от нее осталось "
                 "меньше заголовка. ",
                 kLeftAsIs});
}

std::string notOurs(std::string_view path) {
    return text({"Файл ", path, " не является файлом проекта: это база данных другой программы. ",
                 kLeftAsIs});
}

// With fileVersion 5 and knownVersion 3 the parentheses read «версия файла 5, эта программа знает
// версии до 3». Both are plain numbers, so swapping the arguments compiles and reverses the
// meaning.
std::string newer(std::string_view path, int fileVersion, int knownVersion) {
    return text({"Файл проекта ", path, " записан более новой версией программы (версия файла ",
                 std::to_string(fileVersion), ", эта программа знает версии до ",
                 std::to_string(knownVersion), "). Откройте его в новой версии программы. ",
                 kLeftAsIs});
}

std::string damaged(std::string_view path, std::string_view detail) {
    return text({"Файл проекта ", path, " поврежден (", detail, "). ", kTakeBackup});
}

// Restoring the earlier content means rolling back the journal, which writes to the file; that is
// why a file open for reading alone is refused here, though the same file may open later.
std::string interruptedReadOnly(std::string_view path) {
    return text({"Запись в файл проекта ", path,
                 " была прервана, а восстановить его прежнее содержимое сейчас нельзя: файл "
                 "доступен только для чтения. Откройте его, когда запись в него будет "
                 "разрешена. ",
                 kLeftAsIs});
}

std::string olderReadAsIs(std::string_view path, int fileVersion, int knownVersion) {
    return text({"Файл проекта ", path, " записан прежней версией программы (версия файла ",
                 std::to_string(fileVersion), ", эта программа пишет версию ",
                 std::to_string(knownVersion),
                 "). Он прочитан без обновления и не изменен; обновлен он будет при первом "
                 "сохранении изменения в нем, и тогда прежняя версия программы его уже не "
                 "откроет."});
}

// readOnlyMessage follows a full stop, so it has to be a complete sentence, such as heldByAnother,
// writeProtected or noLocks returns, and not a phrase from reasonOf.
std::string olderReadOnly(std::string_view path, int fileVersion,
                          std::string_view readOnlyMessage) {
    return text({"Файл проекта ", path, " записан прежней версией программы (версия файла ",
                 std::to_string(fileVersion), ") и прочитан без обновления. ", readOnlyMessage});
}

std::string upgradedAtSave(std::string_view path, int fileVersion, int knownVersion) {
    return text({"Файл проекта ", path, ", записанный прежней версией программы (версия файла ",
                 std::to_string(fileVersion), "), при сохранении изменения обновлен до версии ",
                 std::to_string(knownVersion),
                 "; прежняя версия программы его больше не откроет."});
}

std::string busy(std::string_view path) {
    return text({"Файл проекта ", path,
                 " слишком долго занят другой программой. Попробуйте открыть его еще раз."});
}

std::string foreignSchema(std::string_view path) {
    return text({"Файл проекта ", path,
                 " изменен другой программой: его таблицы, столбцы или индексы не те, что "
                 "создает эта программа, или в нем есть триггеры, представления или таблицы "
                 "другой программы. Такой файл не открывается, чтобы чужие правила в нем не "
                 "изменили проект. ",
                 kTakeBackup});
}

std::string badMaterial(std::string_view path, std::string_view place, std::string_view fault) {
    return text({"Файл проекта ", path, " поврежден: у материала ", place,
                 " состав не соответствует правилам файлов материалов (", fault, "). ",
                 kTakeBackup});
}

std::string badSourceFields(std::string_view path, std::string_view number,
                            std::string_view fault) {
    return text({"Файл проекта ", path, " поврежден: у источника № ", number,
                 " параметры или газоочистка не соответствуют правилам (", fault, "). ",
                 kTakeBackup});
}

// Here the fault stands outside parentheses, between a colon and a full stop, so it must read as a
// clause of its own and bring no closing full stop.
std::string badSourceNumber(std::string_view path, std::string_view fault) {
    return text({"Файл проекта ", path, " поврежден: ", fault, ". ", kTakeBackup});
}

// Together with writeProtected and noLocks this explains a file that did open, for reading alone.
// The three are full sentences, so they also fit as the tail of saveReadOnly and olderReadOnly.
std::string heldByAnother(std::string_view path) {
    return text({"Файл проекта ", path,
                 " уже открыт для изменения другой программой, поэтому он открыт только для "
                 "чтения: изменения в нем сохранить нельзя."});
}

std::string writeProtected(std::string_view path) {
    return text({"Файл проекта ", path,
                 " защищен от записи, поэтому он открыт только для чтения: изменения в нем "
                 "сохранить нельзя."});
}

std::string noLocks(std::string_view path) {
    return text({"Файл проекта ", path,
                 " лежит там, где нельзя запретить другим программам менять его одновременно "
                 "с этой, поэтому он открыт только для чтения: изменения в нем сохранить нельзя."});
}

std::string cannotRead(std::string_view path, std::string_view reason) {
    return text({"Не удалось прочитать файл проекта ", path, " (", reason, ")."});
}

std::string saveReadOnly(std::string_view path, std::string_view readOnlyMessage) {
    return text({"Проект не сохранен в файл ", path, ". ", readOnlyMessage});
}

// The ending states that the file is unchanged, so this suits a save whose partial writes are
// undone or were not begun.
std::string cannotSave(std::string_view path, std::string_view reason) {
    return text(
        {"Не удалось сохранить проект в файл ", path, " (", reason, "); файл остался прежним."});
}

// The user's change is named by the caller; these say why it was not saved and what to do.
std::string changedSinceRead(std::string_view path) {
    return text({"Файл проекта ", path,
                 " изменен другой программой после того, как был прочитан здесь (например, "
                 "восстановлен из резервной копии). Изменение не сохранено, чтобы не затереть "
                 "то, что в нем теперь; файл остался прежним. Перечитайте проект и внесите "
                 "изменение снова."});
}

std::string replacedSinceRead(std::string_view path) {
    return text({"Файл проекта ", path,
                 " заменен другой программой другим файлом после того, как был прочитан здесь. "
                 "Изменение не сохранено, чтобы не затереть новый файл; он остался прежним. "
                 "Перечитайте проект и внесите изменение снова."});
}

// Unlike the two messages above, this one does not say the file stayed as it was, as nothing is
// left at the path to say it of; it offers another file instead of a new read.
std::string goneSinceRead(std::string_view path) {
    return text({"Файла проекта ", path,
                 " больше нет на месте: другая программа переместила, переименовала или "
                 "удалила его после того, как он был прочитан здесь. Изменение не сохранено. "
                 "Сохраните проект в другой файл или откройте его там, где он теперь лежит."});
}

// Goes with ProjectRows::idsExhausted. Deleting sources would not help, since ids given out are
// not reused; a new file starts its own sequence.
std::string noIdsLeft(std::string_view path) {
    return text({"Проект не сохранен в файл ", path,
                 ": в нем не осталось номеров для новых источников или материалов (они "
                 "выдаются по возрастанию и дошли до предела SQLite). Файл остался прежним; "
                 "сохраните проект в новый файл, там номера начнутся сначала."});
}

}  // namespace tarvesko::project::messages
