<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AnimationExporter</name>
    <message>
        <source>Error. Wrong format</source>
        <translation>Ошибка: неверный формат</translation>
    </message>
    <message>
        <source>Error. Version mismatch</source>
        <translation>Ошибка: несовпадение версий</translation>
    </message>
    <message>
        <source>Error. Could not create encoder object. Possibly due to a memory error</source>
        <translation>Ошибка: не удалось создать кодировщик. Возможно, не хватает памяти</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>%1 frames of %2x%3 would take at least %4 GB, more than a WebP file can hold (4 GB); make it smaller, shorter or lossy</source>
        <translation>%1 кадров размером %2x%3 займут не меньше %4 ГБ, больше, чем вмещает файл WebP (4 ГБ): уменьшите размер, сократите анимацию или выберите сжатие с потерями</translation>
    </message>
    <message>
        <source>%1 frames of %2 ms would last longer than a WebP file can time (24 days)</source>
        <translation>%1 кадров по %2 мс длятся дольше, чем может отсчитать файл WebP (24 дня)</translation>
    </message>
    <message>
        <source>The animation came to %1 GB, more than a WebP file can hold (4 GB)</source>
        <translation>Анимация заняла %1 ГБ, больше, чем вмещает файл WebP (4 ГБ)</translation>
    </message>
</context>
<context>
    <name>CameraHelperService</name>
    <message>
        <source>The camera helper does not know this request.</source>
        <translation>Помощник камеры не знает такого запроса.</translation>
    </message>
    <message>
        <source>The camera did not answer in time.</source>
        <translation>Камера не ответила вовремя.</translation>
    </message>
    <message>
        <source>The camera sends %1 too slowly (%2 KB in the last %3 s): it was not taken</source>
        <translation>Камера передаёт %1 слишком медленно (%2 КБ за последние %3 с): файл не принят</translation>
    </message>
</context>
<context>
    <name>CameraSettingsController</name>
    <message>
        <source>ISO</source>
        <translation>Светочувствительность</translation>
    </message>
    <message>
        <source>Shutter speed</source>
        <translation>Выдержка</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>Диафрагма</translation>
    </message>
    <message>
        <source>White balance</source>
        <translation>Баланс белого</translation>
    </message>
    <message>
        <source>Image format</source>
        <translation>Формат снимка</translation>
    </message>
    <message>
        <source>Focus mode</source>
        <translation>Режим фокусировки</translation>
    </message>
</context>
<context>
    <name>CapturedFrameRecorder</name>
    <message>
        <source>Shot refused: %1 pictures are still being written. Capture again in a moment</source>
        <translation>Кадр не снят: ещё записывается кадров: %1. Снимите снова чуть позже</translation>
    </message>
    <message>
        <source>The picture %1 could not be written (%2). Its frame is marked as missing and is left out of the project file</source>
        <translation>Не удалось записать изображение %1 (%2). Кадр отмечен как отсутствующий и не сохраняется в файле проекта</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>неизвестная ошибка</translation>
    </message>
    <message>
        <source>The thumbnail %1 could not be written (%2)</source>
        <translation>Не удалось записать миниатюру %1 (%2)</translation>
    </message>
    <message>
        <source>the camera was disconnected</source>
        <translation>камера отключилась</translation>
    </message>
</context>
<context>
    <name>Curves</name>
    <message>
        <source>The guide paths of this project are damaged and were left out</source>
        <translation>Направляющие этого проекта повреждены и не загружены</translation>
    </message>
    <message>
        <source>The guide paths hold more than %1 points: only the first %1 were loaded</source>
        <translation>В направляющих больше %1 точек: загружены только первые %1</translation>
    </message>
    <message numerus="yes">
        <source>%n damaged guide path record(s) left out</source>
        <translation>
            <numerusform>Пропущена %n повреждённая запись направляющих</numerusform>
            <numerusform>Пропущено %n повреждённые записи направляющих</numerusform>
            <numerusform>Пропущено %n повреждённых записей направляющих</numerusform>
        </translation>
    </message>
    <message>
        <source>the guide paths hold more than %1 points: only the first %1 were loaded</source>
        <translation>в направляющих больше %1 точек: загружены только первые %1</translation>
    </message>
    <message>
        <source>reading the guide paths stopped after %1 records</source>
        <translation>чтение направляющих остановлено после %1 записей</translation>
    </message>
</context>
<context>
    <name>DownloadCheck</name>
    <message>
        <source>The camera&apos;s file %1 is larger than %2 MB: it was not taken</source>
        <translation>Файл камеры %1 больше %2 МБ: он не принят</translation>
    </message>
    <message>
        <source>The camera sent less of %1 than it said the file holds: it was not taken</source>
        <translation>Камера передала от %1 меньше, чем заявила: файл не принят</translation>
    </message>
    <message>
        <source>The camera sent more of %1 than it said the file holds: it was not taken</source>
        <translation>Камера передала от %1 больше, чем заявила: файл не принят</translation>
    </message>
    <message>
        <source>The camera&apos;s picture %1 is not whole: it was not taken</source>
        <translation>Снимок камеры %1 неполный: он не принят</translation>
    </message>
</context>
<context>
    <name>FramesModel</name>
    <message>
        <source>Delete</source>
        <translation>Удаление</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Duplicate and move</source>
        <translation>Дублирование и перемещение</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублирование</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перемещение</translation>
    </message>
    <message>
        <source>Search for staticness</source>
        <translation>Поиск статичных кадров</translation>
    </message>
    <message>
        <source>Preparing playback</source>
        <translation>Подготовка воспроизведения</translation>
    </message>
</context>
<context>
    <name>GifPalette</name>
    <message>
        <source>Cannot make the GIF palette</source>
        <translation>Не удалось составить палитру GIF</translation>
    </message>
</context>
<context>
    <name>HelperCamera</name>
    <message>
        <source>The camera&apos;s connection failed; reconnecting…</source>
        <translation>Связь с камерой прервалась; подключаемся снова…</translation>
    </message>
    <message>
        <source>The camera helper cannot be started: %1</source>
        <translation>Не удаётся запустить помощник камеры: %1</translation>
    </message>
    <message>
        <source>The camera helper %1 cannot be started: %2</source>
        <translation>Не удаётся запустить помощник камеры %1: %2</translation>
    </message>
    <message>
        <source>The camera was disconnected.</source>
        <translation>Камера отключена.</translation>
    </message>
    <message>
        <source>The camera sent a live picture that is not a whole JPEG.</source>
        <translation>Камера прислала кадр живого просмотра, который не является целым JPEG.</translation>
    </message>
    <message>
        <source>The camera made no file that could be taken</source>
        <translation>Камера не создала ни одного файла, который можно принять</translation>
    </message>
</context>
<context>
    <name>ImLightEq</name>
    <message>
        <source>the file does not exist</source>
        <translation>файл не существует</translation>
    </message>
    <message>
        <source>The %1 filter failed (%2); frames are shown without it.</source>
        <translation>Сбой фильтра «%1» (%2); кадры показаны без него.</translation>
    </message>
    <message>
        <source>Cannot load the background picture &quot;%1&quot; (%2). Choose another picture in the filters tab.</source>
        <translation>Не удаётся загрузить фоновое изображение «%1» (%2). Выберите другое изображение на вкладке фильтров.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>DSLR</source>
        <translation>Зеркальная камера</translation>
    </message>
    <message>
        <source>Webcam</source>
        <translation>Веб-камера</translation>
    </message>
    <message>
        <source>Video Capture Device</source>
        <translation>Устройство видеозахвата</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>User Docs</source>
        <translation>Документация</translation>
    </message>
    <message>
        <source>Video Player</source>
        <translation>Видеопроигрыватель</translation>
    </message>
    <message>
        <source>Lightbox</source>
        <translation>Световой стол</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>Основной вид</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>Открыть проект...</translation>
    </message>
    <message>
        <source>Open Video...</source>
        <translation>Открыть видео...</translation>
    </message>
    <message>
        <source>Open ICC Profile...</source>
        <translation>Открыть ICC-профиль...</translation>
    </message>
    <message>
        <source>Choose an external editor...</source>
        <translation>Выбрать внешний редактор...</translation>
    </message>
    <message>
        <source>Open file...</source>
        <translation>Открыть файл...</translation>
    </message>
    <message>
        <source>Select one file</source>
        <translation>Выберите один файл</translation>
    </message>
    <message>
        <source>Select one or more files</source>
        <translation>Выберите один или несколько файлов</translation>
    </message>
    <message>
        <source>The pictures were not imported: another job is running. Please try again when it has finished.</source>
        <translation>Изображения не импортированы: выполняется другое задание. Повторите, когда оно завершится.</translation>
    </message>
    <message>
        <source>Can not export data from an empty project</source>
        <translation>Нельзя экспортировать данные из пустого проекта</translation>
    </message>
    <message>
        <source>Save Exposure Sheet as PDF</source>
        <translation>Сохранить экспозиционный лист в PDF</translation>
    </message>
    <message>
        <source>Initializing. Please wait...</source>
        <translation>Инициализация. Подождите...</translation>
    </message>
    <message>
        <source>The pictures of the older project could not be converted now: another job is running. Open the project again when it has finished.</source>
        <translation>Изображения проекта старого формата сейчас не преобразованы: выполняется другое задание. Откройте проект снова, когда оно завершится.</translation>
    </message>
    <message>
        <source>Select output folder</source>
        <translation>Выбрать папку для экспорта</translation>
    </message>
    <message>
        <source>a default external editor</source>
        <translation>внешний редактор по умолчанию</translation>
    </message>
    <message>
        <source>Cannot find file to open %1</source>
        <translation>Не найден файл для открытия: %1</translation>
    </message>
    <message>
        <source>File is not readable %1</source>
        <translation>Файл недоступен для чтения: %1</translation>
    </message>
    <message>
        <source>Unable to start %1</source>
        <translation>Не удаётся запустить %1</translation>
    </message>
    <message>
        <source>device</source>
        <translation>устройство</translation>
    </message>
    <message>
        <source>camera</source>
        <translation>камера</translation>
    </message>
    <message>
        <source>The settings file &apos;%1&apos; cannot be read and could not be moved aside. This session starts with default settings and does not keep changes to them.</source>
        <translation>Файл настроек «%1» не читается, и его не удалось переместить. Программа запущена с настройками по умолчанию, изменения настроек в этом сеансе не сохранятся.</translation>
    </message>
    <message>
        <source>The settings file &apos;%1&apos; cannot be read. It was moved to &apos;%2&apos;, and the program starts with default settings.</source>
        <translation>Файл настроек «%1» не читается. Он перемещён в «%2», программа запущена с настройками по умолчанию.</translation>
    </message>
    <message>
        <source>Cannot save PDF file. Perhaps the file is opened in another application</source>
        <translation>Не удаётся сохранить PDF-файл. Возможно, он открыт в другой программе</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>Фильм</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Сцена</translation>
    </message>
    <message>
        <source>Director</source>
        <translation>Режиссёр</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Автор</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>Слой</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Страница %1 из %2</translation>
    </message>
    <message>
        <source>The project could not be saved: %1</source>
        <translation>Не удалось сохранить проект: %1</translation>
    </message>
    <message>
        <source>Project file &apos;%1&apos; does not exists</source>
        <translation>Файл проекта «%1» не существует</translation>
    </message>
    <message>
        <source>Project &apos;%1&apos; is not a file</source>
        <translation>Проект «%1» не является файлом</translation>
    </message>
    <message>
        <source>Project file &apos;%1&apos; is not readable</source>
        <translation>Файл проекта «%1» недоступен для чтения</translation>
    </message>
    <message>
        <source>Project file &apos;%1&apos; has unrecognized suffix &apos;%2&apos;</source>
        <translation>У файла проекта «%1» неизвестное расширение «%2»</translation>
    </message>
    <message>
        <source>Cannot find project folder &apos;%1&apos;</source>
        <translation>Не найдена папка проекта «%1»</translation>
    </message>
    <message>
        <source>Project folder &apos;%1&apos; does not exist</source>
        <translation>Папка проекта «%1» не существует</translation>
    </message>
    <message>
        <source>Please wait until the current file operation has finished</source>
        <translation>Дождитесь окончания текущей файловой операции</translation>
    </message>
    <message>
        <source>Load Project File Problem</source>
        <translation>Ошибка загрузки файла проекта</translation>
    </message>
    <message>
        <source>Load XML File Problem</source>
        <translation>Ошибка загрузки XML-файла</translation>
    </message>
    <message>
        <source> at line %1, column %2</source>
        <translation> в строке %1, столбце %2</translation>
    </message>
    <message>
        <source>Loading Project</source>
        <translation>Загрузка проекта</translation>
    </message>
    <message>
        <source>The project is still loading: saving now would lose frames. Please wait.</source>
        <translation>Проект ещё загружается: сохранение сейчас потеряло бы кадры. Подождите.</translation>
    </message>
    <message>
        <source>Create New Project...</source>
        <translation>Создать проект...</translation>
    </message>
    <message>
        <source>Save Project...</source>
        <translation>Сохранить проект...</translation>
    </message>
    <message>
        <source>Cannot save the project into its own folder &apos;%1&apos;</source>
        <translation>Нельзя сохранить проект в его собственную папку «%1»</translation>
    </message>
    <message>
        <source>Cannot import project to itself</source>
        <translation>Нельзя импортировать проект в самого себя</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a project this program can import</source>
        <translation>«%1» — не проект, который можно импортировать</translation>
    </message>
    <message>
        <source>Save As could not copy the project&apos;s pictures to &apos;%1&apos;. The project stays at &apos;%2&apos; with its changes unsaved.</source>
        <translation>При сохранении под новым именем не удалось скопировать изображения проекта в «%1». Проект остаётся в «%2», его изменения не сохранены.</translation>
    </message>
    <message>
        <source>The project file could not be read</source>
        <translation>Не удалось прочитать файл проекта</translation>
    </message>
    <message>
        <source>Import frames...</source>
        <translation>Импорт кадров...</translation>
    </message>
    <message>
        <source>No &apos;Version&apos; node</source>
        <translation>Нет элемента «Version»</translation>
    </message>
    <message>
        <source>Unrecognized project version. Version attribute not found</source>
        <translation>Неизвестная версия проекта: атрибут версии не найден</translation>
    </message>
    <message>
        <source>Legacy version (%1). Converting...</source>
        <translation>Старая версия (%1). Преобразование...</translation>
    </message>
    <message>
        <source>Unrecognized project version (%1)</source>
        <translation>Неизвестная версия проекта (%1)</translation>
    </message>
    <message>
        <source>Wrong version number for legacy project (%1)</source>
        <translation>Неверный номер версии старого проекта (%1)</translation>
    </message>
    <message>
        <source>Unrecognized root tag name, unrecognized version tag or version number</source>
        <translation>Неизвестный корневой элемент, элемент версии или номер версии</translation>
    </message>
    <message>
        <source>Cannot copy &apos;%1&apos; into a folder inside itself</source>
        <translation>Нельзя скопировать «%1» в папку внутри неё самой</translation>
    </message>
    <message>
        <source>Cannot create folder &apos;%1&apos;</source>
        <translation>Не удаётся создать папку «%1»</translation>
    </message>
    <message>
        <source>Save project as...</source>
        <translation>Сохранить проект как...</translation>
    </message>
    <message>
        <source>Cannot copy into &apos;%1&apos;: it is a link to another folder</source>
        <translation>Нельзя копировать в «%1»: это ссылка на другую папку</translation>
    </message>
    <message>
        <source>Cannot copy &apos;%1&apos;</source>
        <translation>Не удаётся скопировать «%1»</translation>
    </message>
    <message>
        <source>Cannot copy into &apos;%1&apos;: it leads out of the project folder &apos;%2&apos;</source>
        <translation>Нельзя копировать в «%1»: путь выходит за пределы папки проекта «%2»</translation>
    </message>
    <message>
        <source>Skipped cleaning &apos;%1&apos;: it is a link or lies outside the project folder</source>
        <translation>Очистка «%1» пропущена: это ссылка или папка вне папки проекта</translation>
    </message>
    <message>
        <source>Cleanup project dir &apos;%1&apos;</source>
        <translation>Очистка папки проекта «%1»</translation>
    </message>
    <message>
        <source>Removed %1 files at &apos;%2&apos; dir in %3</source>
        <translation>Удалено файлов: %1 в папке «%2» (%3)</translation>
    </message>
    <message>
        <source>Copy frames...</source>
        <translation>Копирование кадров...</translation>
    </message>
    <message>
        <source>Couldn&apos;t open &apos;%1&apos;</source>
        <translation>Не удалось открыть «%1»</translation>
    </message>
    <message>
        <source>Frame %1 names the file &apos;%2&apos;, whose name a project file cannot hold. Rename or remove that frame</source>
        <translation>Кадр %1 ссылается на файл «%2», имя которого нельзя записать в файл проекта. Переименуйте или удалите этот кадр</translation>
    </message>
    <message>
        <source>The project holds a name that cannot be written as XML</source>
        <translation>В проекте есть имя, которое нельзя записать в XML</translation>
    </message>
    <message>
        <source>Project path is empty. Cannot save</source>
        <translation>Путь проекта пуст. Сохранение невозможно</translation>
    </message>
    <message>
        <source>Cannot write file &apos;%1&apos;: %2</source>
        <translation>Не удаётся записать файл «%1»: %2</translation>
    </message>
    <message>
        <source>Failed to open file &apos;%1&apos; for writing: %2</source>
        <translation>Не удалось открыть файл «%1» для записи: %2</translation>
    </message>
    <message>
        <source>Failed to write file &apos;%1&apos;: %2</source>
        <translation>Не удалось записать файл «%1»: %2</translation>
    </message>
    <message>
        <source>Exposure sheet</source>
        <translation>Лист экспозиции</translation>
    </message>
    <message>
        <source>Print Exposure Sheet</source>
        <translation>Печать листа экспозиции</translation>
    </message>
    <message>
        <source>The exposure sheet could not be printed. Please check the printer and try again.</source>
        <translation>Не удалось напечатать лист экспозиции. Проверьте принтер и попробуйте снова.</translation>
    </message>
    <message>
        <source>The sound track names the file &apos;%1&apos;, whose name a project file cannot hold. Replace the sound</source>
        <translation>Звуковая дорожка ссылается на файл «%1», имя которого не может храниться в файле проекта. Замените звук</translation>
    </message>
    <message>
        <source>Import Sound...</source>
        <translation>Импорт звука...</translation>
    </message>
    <message>
        <source>Cannot read the sound file &apos;%1&apos;</source>
        <translation>Не удаётся прочитать звуковой файл «%1»</translation>
    </message>
    <message>
        <source>Cannot make the folder &apos;%1&apos;</source>
        <translation>Не удаётся создать папку «%1»</translation>
    </message>
    <message>
        <source>Cannot copy &apos;%1&apos; into the project</source>
        <translation>Не удаётся скопировать «%1» в проект</translation>
    </message>
    <message>
        <source>Stills camera (%1)</source>
        <translation>Фотокамера (%1)</translation>
    </message>
    <message>
        <source>This camera source cannot be used: %1</source>
        <translation>Этот источник камеры использовать нельзя: %1</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Кадр</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Фазы</translation>
    </message>
    <message>
        <source>Dialogue</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is read-only and was kept: the exposure sheet is written to &apos;%2&apos;</source>
        <translation>Файл «%1» доступен только для чтения и сохранён как есть: лист экспозиции записан в «%2»</translation>
    </message>
    <message>
        <source>The project&apos;s sound track &apos;%1&apos; is not used: a project may only name a sound file inside its own folder. Import the sound again</source>
        <translation>Звуковая дорожка проекта «%1» не используется: проект может ссылаться только на звуковой файл внутри своей папки. Импортируйте звук заново</translation>
    </message>
    <message>
        <source>Animation of %1 frames written to %2</source>
        <translation>Анимация из %1 кадров записана в %2</translation>
    </message>
    <message>
        <source>Video of %1 frames written to %2</source>
        <translation>Видео из %1 кадров записано в %2</translation>
    </message>
    <message>
        <source>%1 frames exported to %2</source>
        <translation>Кадров экспортировано: %1, в %2</translation>
    </message>
    <message>
        <source>Nothing was exported: the range holds no frame to export</source>
        <translation>Ничего не экспортировано: в диапазоне нет кадров для экспорта</translation>
    </message>
    <message>
        <source>The animation was not made</source>
        <translation>Анимация не создана</translation>
    </message>
    <message>
        <source>The video was not made</source>
        <translation>Видео не создано</translation>
    </message>
    <message>
        <source>The frames were not exported</source>
        <translation>Кадры не экспортированы</translation>
    </message>
    <message>
        <source>%1 frames exported to %2, not all: %3</source>
        <translation>Кадров экспортировано: %1, в %2, но не все: %3</translation>
    </message>
    <message>
        <source>Scopes</source>
        <translation>Осциллографы</translation>
    </message>
    <message>
        <source>Scopes: %1</source>
        <translation>Осциллографы: %1</translation>
    </message>
    <message>
        <source>Timeline frames</source>
        <translation>Кадры шкалы времени</translation>
    </message>
    <message>
        <source>Live view</source>
        <translation>Живое изображение</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 ГБ</translation>
    </message>
    <message>
        <source>No sound output could be opened: the sound track plays silently</source>
        <translation>Не удалось открыть звуковой выход: звуковая дорожка играет без звука</translation>
    </message>
    <message>
        <source>The sound output plays the sound track again</source>
        <translation>Звуковая дорожка снова звучит через звуковой выход</translation>
    </message>
    <message>
        <source>Project saved; the cleanup was stopped after %1 unused files</source>
        <translation>Проект сохранён; очистка остановлена после удаления неиспользуемых файлов: %1</translation>
    </message>
    <message>
        <source>Project saved; unused files removed: %1</source>
        <translation>Проект сохранён; удалено неиспользуемых файлов: %1</translation>
    </message>
    <message numerus="yes">
        <source>The reference video gave %n picture(s), lined up with the frames from frame %1 on</source>
        <translation>
            <numerusform>Референсное видео дало %n изображение, выровненное по кадрам начиная с кадра %1</numerusform>
            <numerusform>Референсное видео дало %n изображения, выровненные по кадрам начиная с кадра %1</numerusform>
            <numerusform>Референсное видео дало %n изображений, выровненных по кадрам начиная с кадра %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The reference video import was stopped; the project is unchanged</source>
        <translation>Импорт референсного видео остановлен; проект не изменён</translation>
    </message>
    <message>
        <source>The reference video could not be imported: %1 The project is unchanged.</source>
        <translation>Не удалось импортировать референсное видео: %1 Проект не изменён.</translation>
    </message>
    <message>
        <source>Open a project before importing a reference video</source>
        <translation>Откройте проект перед импортом референсного видео</translation>
    </message>
    <message>
        <source>A reference video is being imported already. Please wait until it has finished or stop it.</source>
        <translation>Референсное видео уже импортируется. Дождитесь окончания или остановите импорт.</translation>
    </message>
</context>
<context>
    <name>MovaRobot</name>
    <message>
        <source>Scene: %1</source>
        <translation>Сцена: %1</translation>
    </message>
    <message>
        <source>Layer: %1</source>
        <translation>Слой: %1</translation>
    </message>
    <message>
        <source>Failed to create image of size %1x%2</source>
        <translation>Не удалось создать изображение размером %1x%2</translation>
    </message>
    <message>
        <source>Image #%1: Margins added (top: %2px, left: %3px)</source>
        <translation>Изображение №%1: добавлены поля (сверху: %2 пикс., слева: %3 пикс.)</translation>
    </message>
    <message>
        <source>Error drawing timecode</source>
        <translation>Ошибка при выводе тайм-кода</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>Кодирование</translation>
    </message>
    <message>
        <source>Import images</source>
        <translation>Импорт изображений</translation>
    </message>
    <message>
        <source>Export images</source>
        <translation>Экспорт изображений</translation>
    </message>
    <message>
        <source>Update images</source>
        <translation>Обновление изображений</translation>
    </message>
    <message>
        <source>Error creating video</source>
        <translation>Ошибка создания видео</translation>
    </message>
    <message>
        <source>No frame was rendered</source>
        <translation>Ни один кадр не обработан</translation>
    </message>
    <message>
        <source>Export path is empty</source>
        <translation>Не задан путь экспорта</translation>
    </message>
    <message>
        <source>Destination folder is the same as the source folder</source>
        <translation>Папка назначения совпадает с исходной папкой</translation>
    </message>
    <message>
        <source>Frame size: %1x%2</source>
        <translation>Размер кадра: %1x%2</translation>
    </message>
    <message>
        <source>Minimum frame size is %1x%2</source>
        <translation>Минимальный размер кадра — %1x%2</translation>
    </message>
    <message>
        <source>FPS is too low</source>
        <translation>Слишком низкая частота кадров</translation>
    </message>
    <message>
        <source>Bitrate is too low</source>
        <translation>Слишком низкий битрейт</translation>
    </message>
    <message>
        <source>No Encoder</source>
        <translation>Нет кодировщика</translation>
    </message>
    <message>
        <source>Error initializing</source>
        <translation>Ошибка инициализации</translation>
    </message>
    <message>
        <source>Encoder error</source>
        <translation>Ошибка кодировщика</translation>
    </message>
    <message>
        <source>Got an error from encoder, but with no reason</source>
        <translation>Кодировщик сообщил об ошибке без указания причины</translation>
    </message>
    <message>
        <source>Cannot load</source>
        <translation>Не удаётся загрузить</translation>
    </message>
    <message>
        <source>Skipping image</source>
        <translation>Изображение пропущено</translation>
    </message>
    <message>
        <source>Export: Target dir does not exist or is not readable %1</source>
        <translation>Экспорт: папка назначения не существует или недоступна: %1</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>папка не существует</translation>
    </message>
    <message>
        <source>Processing image. Robot interrupted</source>
        <translation>Обработка изображения прервана</translation>
    </message>
    <message>
        <source>%1 of %2 images could not be written to %3: %4</source>
        <translation>Не удалось записать в %3 изображений: %1 из %2: %4</translation>
    </message>
    <message>
        <source>Creating thumbs: Target dir is not specified</source>
        <translation>Создание миниатюр: не задана папка назначения</translation>
    </message>
    <message>
        <source>Image &apos;%1&apos; does not exists, is not a file or is not readable</source>
        <translation>Изображение «%1» не существует, не является файлом или недоступно для чтения</translation>
    </message>
    <message>
        <source>Unable to load image because of error: &apos;%1&apos;. Supported image formats are: %2</source>
        <translation>Не удаётся загрузить изображение из-за ошибки: «%1». Поддерживаемые форматы: %2</translation>
    </message>
    <message>
        <source>Cannot load &apos;%1&apos;</source>
        <translation>Не удаётся загрузить «%1»</translation>
    </message>
    <message>
        <source>Image %1 size is 0x0</source>
        <translation>Размер изображения %1 — 0x0</translation>
    </message>
    <message>
        <source>Cannot copy &apos;%1&apos;&apos; to &apos;%2&apos;</source>
        <translation>Не удаётся скопировать «%1» в «%2»</translation>
    </message>
    <message>
        <source>Failed to create folder to store RAW file</source>
        <translation>Не удалось создать папку для RAW-файла</translation>
    </message>
    <message>
        <source>Cannot save the thumbnail &apos;%1&apos;: %2</source>
        <translation>Не удаётся сохранить миниатюру «%1»: %2</translation>
    </message>
    <message>
        <source>The current frame has no RAW file</source>
        <translation>У текущего кадра нет RAW-файла</translation>
    </message>
    <message>
        <source>Successfully updated image &apos;%1&apos;</source>
        <translation>Изображение «%1» обновлено</translation>
    </message>
    <message>
        <source>Render thumbnails. Robot interrupted</source>
        <translation>Создание миниатюр прервано</translation>
    </message>
    <message>
        <source>Cannot create the folder &apos;%1&apos;</source>
        <translation>Не удаётся создать папку «%1»</translation>
    </message>
    <message>
        <source>Cannot make this animation: %1</source>
        <translation>Невозможно создать эту анимацию: %1</translation>
    </message>
    <message>
        <source>%1 is inside the project&apos;s picture folders, where saving with cleanup removes every file the project does not use: choose another folder</source>
        <translation>%1 находится в папках изображений проекта, где сохранение с очисткой удаляет все файлы, не используемые проектом: выберите другую папку</translation>
    </message>
    <message>
        <source>The animation was not made: a frame&apos;s picture cannot be read</source>
        <translation>Анимация не создана: не удаётся прочитать изображение кадра</translation>
    </message>
    <message>
        <source>The export stopped at frame %1: the disk is full</source>
        <translation>Экспорт остановлен на кадре %1: диск заполнен</translation>
    </message>
    <message>
        <source>Cannot load &apos;%1&apos;: %2</source>
        <translation>Не удаётся загрузить &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Export video</source>
        <translation>Экспорт видео</translation>
    </message>
    <message>
        <source>There is no frame to export in the range</source>
        <translation>В диапазоне нет кадров для экспорта</translation>
    </message>
    <message>
        <source>The video was not made: a frame&apos;s picture cannot be read</source>
        <translation>Видео не создано: не удалось прочитать изображение кадра</translation>
    </message>
    <message>
        <source>The video was not made: its sound file &apos;%1&apos; cannot be read (%2). Replace the sound or remove it to export without it</source>
        <translation>Видео не создано: его звуковой файл «%1» не читается (%2). Замените звук или удалите его, чтобы экспортировать без звука</translation>
    </message>
    <message>
        <source>%1 carries no sound: the film is made without its sound track</source>
        <translation>%1 не содержит звука: фильм создаётся без звуковой дорожки</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is read-only and was kept: the animation is written to &apos;%2&apos;</source>
        <translation>Файл «%1» доступен только для чтения и сохранён как есть: анимация записывается в «%2»</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is read-only and was kept: the picture was written to &apos;%2&apos;</source>
        <translation>Файл «%1» доступен только для чтения и сохранён как есть: изображение записано в «%2»</translation>
    </message>
    <message>
        <source>The sound file &apos;%1&apos; holds samples that are not numbers: they are played as silence in the film</source>
        <translation>Звуковой файл «%1» содержит отсчёты, не являющиеся числами: в фильме они звучат как тишина</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is read-only and was kept: the video is written to &apos;%2&apos;</source>
        <translation>Файл «%1» доступен только для чтения и сохранён как есть: видео записывается в «%2»</translation>
    </message>
    <message>
        <source>The video was not made: frames of %1 x %2 need about %3 MB of memory in %4, more than the %5 MB an export may use. Export it at a smaller size</source>
        <translation>Видео не создано: кадрам %1 x %2 в формате %4 нужно около %3 МБ памяти, больше, чем %5 МБ, доступных экспорту. Экспортируйте в меньшем размере</translation>
    </message>
    <message>
        <source>Making the GIF palette</source>
        <translation>Составление палитры GIF</translation>
    </message>
    <message>
        <source>Web browsers hold a GIF frame shorter than two hundredths of a second for a tenth: above 50 frames a second this GIF plays slower there than in the program</source>
        <translation>Веб-браузеры показывают кадр GIF короче двух сотых секунды в течение десятой доли секунды: при частоте выше 50 кадров в секунду этот GIF воспроизводится там медленнее, чем в программе</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>диск доступен только для чтения</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>доступ запрещён</translation>
    </message>
    <message>
        <source>the file is too large for this disk</source>
        <translation>файл слишком велик для этого диска</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>папка не существует</translation>
    </message>
    <message>
        <source>a folder of that name is in the way</source>
        <translation>мешает папка с таким же именем</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>слишком длинное имя</translation>
    </message>
    <message>
        <source>input/output error (the disk may be failing)</source>
        <translation>ошибка ввода-вывода (возможно, диск неисправен)</translation>
    </message>
</context>
<context>
    <name>OutputTarget</name>
    <message>
        <source>a device</source>
        <translation>устройство</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>именованный канал</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>сокет</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>не обычный файл</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; is read-only: it is kept as it is</source>
        <translation>Файл «%1» доступен только для чтения: он сохранён как есть</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a folder: name a file to write</source>
        <translation>«%1» — папка: укажите файл для записи</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is %2, not a file: an export never writes over it; name a file</source>
        <translation>«%1» — %2, а не файл: экспорт никогда не записывает поверх него; укажите файл</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a link to &apos;%2&apos;, outside its folder: an export does not follow it; name that file itself to replace it</source>
        <translation>«%1» — ссылка на «%2» за пределами своей папки: экспорт не следует по ней; чтобы заменить тот файл, укажите его самого</translation>
    </message>
</context>
<context>
    <name>Ov</name>
    <message>
        <source>project files</source>
        <translation>файлы проектов</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>Video files</source>
        <translation>Видеофайлы</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Аудиофайлы</translation>
    </message>
    <message>
        <source>ICC profiles</source>
        <translation>ICC-профили</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>PDF files</source>
        <translation>PDF-файлы</translation>
    </message>
    <message>
        <source>Sound files</source>
        <translation>Звуковые файлы</translation>
    </message>
</context>
<context>
    <name>PictureReader</name>
    <message>
        <source>the picture is %1 x %2 pixels, more than the %3 megapixels this program reads</source>
        <translation>изображение размером %1 x %2 пикселей, больше %3 мегапикселей, которые читает программа</translation>
    </message>
</context>
<context>
    <name>ProjectPictureProvider</name>
    <message>
        <source>not a picture path</source>
        <translation>это не путь к изображению</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>не читается</translation>
    </message>
</context>
<context>
    <name>QtAudioOutput</name>
    <message>
        <source>No sound output was found: the sound cannot be played.</source>
        <translation>Устройство вывода звука не найдено: звук не может быть воспроизведён.</translation>
    </message>
    <message>
        <source>The sound output %1 cannot play this sound.</source>
        <translation>Устройство вывода звука %1 не может воспроизвести этот звук.</translation>
    </message>
    <message>
        <source>The sound output %1 could not be started.</source>
        <translation>Не удалось запустить устройство вывода звука %1.</translation>
    </message>
</context>
<context>
    <name>ReferenceVideoExtractor</name>
    <message>
        <source>The timeline&apos;s rate of %1 frames per second cannot be used.</source>
        <translation>Частоту таймлайна %1 кадров в секунду использовать нельзя.</translation>
    </message>
    <message>
        <source>Open a project before importing a reference video.</source>
        <translation>Откройте проект перед импортом референсного видео.</translation>
    </message>
    <message>
        <source>The film %1 gives %2 pictures at %3 frames per second; at most %4 can be used. Please cut the film shorter.</source>
        <translation>Видео %1 даёт %2 изображений при %3 кадрах в секунду; можно использовать не больше %4. Укоротите видео.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Не удаётся создать папку %1.</translation>
    </message>
    <message>
        <source>The picture %1 of the film could not be written to %2: %3</source>
        <translation>Не удалось записать изображение %1 видео в %2: %3</translation>
    </message>
    <message>
        <source>The picture %1 of the film could not be stored.</source>
        <translation>Не удалось сохранить изображение %1 видео.</translation>
    </message>
    <message>
        <source>The file %1 holds no film.</source>
        <translation>В файле %1 нет видео.</translation>
    </message>
</context>
<context>
    <name>SoundDecoder</name>
    <message>
        <source>The sound file %1 was not found.</source>
        <translation>Звуковой файл %1 не найден.</translation>
    </message>
    <message>
        <source>The sound file %1 cannot be read.</source>
        <translation>Звуковой файл %1 не удаётся прочитать.</translation>
    </message>
    <message>
        <source>The file %1 is empty: it holds no sound.</source>
        <translation>Файл %1 пуст: в нём нет звука.</translation>
    </message>
    <message>
        <source>The file %1 is not a sound file that can be played.</source>
        <translation>Файл %1 не является звуковым файлом, который можно воспроизвести.</translation>
    </message>
    <message>
        <source>The sound in %1 is in a form that cannot be played.</source>
        <translation>Звук в файле %1 записан в формате, который невозможно воспроизвести.</translation>
    </message>
    <message>
        <source>The file %1 holds no sound.</source>
        <translation>В файле %1 нет звука.</translation>
    </message>
    <message>
        <source>The sound in %1 lasts %2; the longest sound that can be used lasts %3.</source>
        <translation>Звук в файле %1 длится %2; самый длинный звук, который можно использовать, длится %3.</translation>
    </message>
</context>
<context>
    <name>TetheredCamera</name>
    <message>
        <source>Another program holds the camera: usually the desktop&apos;s file manager, which mounts cameras when they are plugged in. Unmount the camera there (or close the program using it), then connect again.</source>
        <translation>Камеру занимает другая программа: обычно файловый менеджер рабочего стола, который подключает камеры как диски, когда их подсоединяют. Отключите там камеру (или закройте программу, которая её использует) и подключитесь снова.</translation>
    </message>
    <message>
        <source>The camera&apos;s memory card is full.</source>
        <translation>Карта памяти камеры заполнена.</translation>
    </message>
    <message>
        <source>The camera is busy. Try again in a moment.</source>
        <translation>Камера занята. Повторите через мгновение.</translation>
    </message>
    <message>
        <source>The camera was disconnected.</source>
        <translation>Камера отключена.</translation>
    </message>
    <message>
        <source>The camera did not answer in time.</source>
        <translation>Камера не ответила вовремя.</translation>
    </message>
    <message>
        <source>The camera cannot do this.</source>
        <translation>Камера этого не умеет.</translation>
    </message>
    <message>
        <source>The camera reported an error: %1</source>
        <translation>Камера сообщила об ошибке: %1</translation>
    </message>
    <message>
        <source>The camera has no setting %1.</source>
        <translation>У камеры нет настройки %1.</translation>
    </message>
    <message>
        <source>Cannot look for cameras: %1</source>
        <translation>Не удаётся искать камеры: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s port must be a number from 1 to 65535.</source>
        <translation>Порт камеры должен быть числом от 1 до 65535.</translation>
    </message>
    <message>
        <source>The camera&apos;s address has no host.</source>
        <translation>В адресе камеры не указан узел.</translation>
    </message>
    <message>
        <source>Network cameras are reached by IPv4 address or name.</source>
        <translation>Сетевую камеру указывают адресом IPv4 или именем узла.</translation>
    </message>
    <message>
        <source>The camera&apos;s host %1 cannot be found.</source>
        <translation>Узел камеры %1 не найден.</translation>
    </message>
    <message>
        <source>%1 is not a camera&apos;s port.</source>
        <translation>%1 — не порт камеры.</translation>
    </message>
    <message>
        <source>No camera answers at %1.</source>
        <translation>По адресу %1 камера не отвечает.</translation>
    </message>
    <message>
        <source>No camera is connected.</source>
        <translation>Камера не подключена.</translation>
    </message>
    <message>
        <source>The camera has no live view.</source>
        <translation>У камеры нет живого просмотра.</translation>
    </message>
    <message>
        <source>The camera sent a live picture that is not a whole JPEG.</source>
        <translation>Камера прислала кадр живого просмотра, который не является целым JPEG.</translation>
    </message>
    <message numerus="yes">
        <source>The camera did not deliver the picture within %n second(s).</source>
        <translation>
            <numerusform>Камера не передала снимок за %n секунду.</numerusform>
            <numerusform>Камера не передала снимок за %n секунды.</numerusform>
            <numerusform>Камера не передала снимок за %n секунд.</numerusform>
        </translation>
    </message>
    <message>
        <source>The camera does not let %1 be changed.</source>
        <translation>Камера не позволяет изменить настройку «%1».</translation>
    </message>
    <message>
        <source>The camera does not offer %1 for %2.</source>
        <translation>Камера не предлагает значение %1 для настройки «%2».</translation>
    </message>
    <message>
        <source>The camera refused %1 for %2.</source>
        <translation>Камера отклонила значение %1 для настройки «%2».</translation>
    </message>
    <message>
        <source>A camera on a cable is named as listed, like %1.</source>
        <translation>Камеру на кабеле указывают так, как в списке, например %1.</translation>
    </message>
    <message>
        <source>No memory is left for the camera&apos;s file.</source>
        <translation>Не хватает памяти для файла камеры.</translation>
    </message>
    <message>
        <source>The camera&apos;s RAW file could not be taken (%1); the frame is its JPEG</source>
        <translation>RAW-файл камеры не получен (%1); кадром стал её JPEG</translation>
    </message>
    <message>
        <source>The camera made no file that could be taken</source>
        <translation>Камера не создала ни одного файла, который можно принять</translation>
    </message>
    <message>
        <source>The camera sent data that cannot be read (a malformed packet).</source>
        <translation>Камера прислала данные, которые невозможно прочитать (повреждённый пакет).</translation>
    </message>
</context>
<context>
    <name>VideoFormat</name>
    <message>
        <source>MP4 (H.264)</source>
        <translation>MP4 (H.264)</translation>
    </message>
    <message>
        <source>WebM (VP9)</source>
        <translation>WebM (VP9)</translation>
    </message>
    <message>
        <source>MOV (ProRes 422 HQ)</source>
        <translation>MOV (ProRes 422 HQ)</translation>
    </message>
    <message>
        <source>GIF</source>
        <translation>GIF</translation>
    </message>
    <message>
        <source>Constant quality (lower is better)</source>
        <translation>Постоянное качество (меньше — лучше)</translation>
    </message>
    <message>
        <source>Profile (0 Proxy, 1 LT, 2 Standard, 3 HQ)</source>
        <translation>Профиль (0 — черновой, 1 — LT, 2 — стандартный, 3 — HQ)</translation>
    </message>
    <message>
        <source>Colours in the palette</source>
        <translation>Цветов в палитре</translation>
    </message>
</context>
<context>
    <name>VideoFrameSource</name>
    <message>
        <source>The film %1 changes to a picture size that cannot be used.</source>
        <translation>Видео %1 переходит на размер кадра, который нельзя использовать.</translation>
    </message>
    <message>
        <source>The film %1 was not found.</source>
        <translation>Видео %1 не найдено.</translation>
    </message>
    <message>
        <source>The film %1 cannot be read.</source>
        <translation>Не удаётся прочитать видео %1.</translation>
    </message>
    <message>
        <source>The file %1 is empty: it holds no film.</source>
        <translation>Файл %1 пуст: в нём нет видео.</translation>
    </message>
    <message>
        <source>The file %1 is not a film that can be played.</source>
        <translation>Файл %1 не является воспроизводимым видео.</translation>
    </message>
    <message>
        <source>The film in %1 is in a form that cannot be played.</source>
        <translation>Видео в %1 записано в формате, который нельзя воспроизвести.</translation>
    </message>
    <message>
        <source>The file %1 holds no film.</source>
        <translation>В файле %1 нет видео.</translation>
    </message>
    <message>
        <source>The pictures of %1 measure %2; the largest that can be used measure %3 x %3 and %4 million pixels.</source>
        <translation>Размер кадров %1 — %2; наибольший допустимый размер — %3 x %3 и %4 миллионов пикселей.</translation>
    </message>
    <message>
        <source>The film %1 is too long: the longest that can be used lasts %2 hours.</source>
        <translation>Видео %1 слишком длинное: наибольшая допустимая длительность — %2 ч.</translation>
    </message>
    <message>
        <source>Not enough memory to read the film %1.</source>
        <translation>Недостаточно памяти, чтобы прочитать видео %1.</translation>
    </message>
</context>
<context>
    <name>VideoPlayer</name>
    <message>
        <source>The film %1 holds no pictures that can be shown.</source>
        <translation>В фильме %1 нет кадров, которые можно показать.</translation>
    </message>
    <message>
        <source>rate unknown</source>
        <translation>частота неизвестна</translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation>%1 к/с</translation>
    </message>
    <message>
        <source>Only films on this computer can be played: %1</source>
        <translation>Воспроизводятся только фильмы с этого компьютера: %1</translation>
    </message>
</context>
<context>
    <name>VideoWriter</name>
    <message>
        <source>this system&apos;s video libraries have no %1 encoder (%2)</source>
        <translation>в видеобиблиотеках этой системы нет кодировщика %1 (%2)</translation>
    </message>
    <message>
        <source>The frame rate is not valid</source>
        <translation>Недопустимая частота кадров</translation>
    </message>
    <message>
        <source>The frame size %1x%2 is too small for a video</source>
        <translation>Размер кадра %1x%2 слишком мал для видео</translation>
    </message>
    <message>
        <source>Cannot make %1: %2</source>
        <translation>Не удалось создать %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>Cannot set up the %1 container</source>
        <translation>Не удалось подготовить контейнер %1</translation>
    </message>
    <message>
        <source>Cannot start the %1 encoder</source>
        <translation>Не удалось запустить кодировщик %1</translation>
    </message>
    <message>
        <source>Cannot set up the GIF palette</source>
        <translation>Не удалось подготовить палитру GIF</translation>
    </message>
    <message>
        <source>Cannot convert pictures to the video&apos;s colours</source>
        <translation>Не удалось перевести изображения в цвета видео</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Не удалось записать %1</translation>
    </message>
    <message>
        <source>The video is not open</source>
        <translation>Видео не открыто</translation>
    </message>
    <message>
        <source>A frame has no picture</source>
        <translation>У кадра нет изображения</translation>
    </message>
    <message>
        <source>No frame was encoded</source>
        <translation>Ни один кадр не закодирован</translation>
    </message>
    <message>
        <source>%1 carries no sound</source>
        <translation>%1 не содержит звука</translation>
    </message>
    <message>
        <source>this system&apos;s libraries have no %1 sound encoder</source>
        <translation>в библиотеках этой системы нет звукового кодировщика %1</translation>
    </message>
    <message>
        <source>Cannot make %1 with sound: %2</source>
        <translation>Не удаётся создать %1 со звуком: %2</translation>
    </message>
    <message>
        <source>The %1 encoder refused the film</source>
        <translation>Кодировщик %1 отверг фильм</translation>
    </message>
    <message>
        <source>The GIF palette was not made</source>
        <translation>Палитра GIF не составлена</translation>
    </message>
</context>
<context>
    <name>WaveformPeaks</name>
    <message>
        <source>The sound holds no samples.</source>
        <translation>В звуке нет ни одного отсчёта.</translation>
    </message>
</context>
<context>
    <name>WebCamLiveViewThread</name>
    <message>
        <source>Transfer image...</source>
        <translation>Передача изображения...</translation>
    </message>
    <message>
        <source>Applying grayscale...</source>
        <translation>Перевод в оттенки серого...</translation>
    </message>
    <message>
        <source>Saving %1 file...</source>
        <translation>Сохранение файла %1...</translation>
    </message>
    <message>
        <source>Error saving file...</source>
        <translation>Ошибка сохранения файла...</translation>
    </message>
    <message>
        <source>Error: Failed to save processed image</source>
        <translation>Ошибка: не удалось сохранить обработанное изображение</translation>
    </message>
    <message>
        <source>Error: Failed to save thumb</source>
        <translation>Ошибка: не удалось сохранить миниатюру</translation>
    </message>
    <message>
        <source>Too many pictures are waiting to be written. Please wait</source>
        <translation>Слишком много кадров ждут записи. Подождите</translation>
    </message>
    <message>
        <source>The camera is held by another program (the desktop&apos;s automounter). Unmount the camera in the file manager, then connect again</source>
        <translation>Камеру занимает другая программа (автомонтирование рабочего стола). Отключите камеру в файловом менеджере и подключитесь снова</translation>
    </message>
    <message>
        <source>The camera was disconnected. Check its cable or network and connect again</source>
        <translation>Камера отключилась. Проверьте кабель или сеть и подключитесь снова</translation>
    </message>
    <message>
        <source>The camera&apos;s memory card is full. Free some space on it and shoot again</source>
        <translation>Карта памяти камеры заполнена. Освободите на ней место и снимите снова</translation>
    </message>
    <message>
        <source>The camera is busy. Wait a moment and shoot again</source>
        <translation>Камера занята. Подождите немного и снимите снова</translation>
    </message>
    <message>
        <source>The camera did not finish the shot in time. Check the camera and shoot again</source>
        <translation>Камера не закончила снимок вовремя. Проверьте камеру и снимите снова</translation>
    </message>
    <message>
        <source>The camera did not answer as expected</source>
        <translation>Камера ответила не так, как ожидалось</translation>
    </message>
    <message>
        <source>The camera address is not valid: %1</source>
        <translation>Неверный адрес камеры: %1</translation>
    </message>
    <message>
        <source>No stills camera answers at %1</source>
        <translation>По адресу %1 не отвечает ни одна фотокамера</translation>
    </message>
    <message>
        <source>This camera offers no live view: shots still work</source>
        <translation>У этой камеры нет живого просмотра; снимать можно</translation>
    </message>
    <message>
        <source>Taking the picture...</source>
        <translation>Съёмка кадра...</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>не удаётся создать папку %1</translation>
    </message>
    <message>
        <source>The camera&apos;s RAW file could not be written: %1</source>
        <translation>Не удалось записать RAW-файл камеры: %1</translation>
    </message>
    <message>
        <source>The camera&apos;s picture could not be read. Set the camera to JPEG or RAW+JPEG</source>
        <translation>Не удалось прочитать снимок камеры. Включите в камере JPEG или RAW+JPEG</translation>
    </message>
    <message>
        <source>The camera does not offer %1 for %2</source>
        <translation>Камера не предлагает значение %1 для параметра %2</translation>
    </message>
    <message>
        <source>This camera has no setting %1</source>
        <translation>У этой камеры нет параметра %1</translation>
    </message>
    <message>
        <source>The camera refused %1: %2</source>
        <translation>Камера отклонила %1: %2</translation>
    </message>
    <message>
        <source>sensitivity (ISO)</source>
        <translation>светочувствительность</translation>
    </message>
    <message>
        <source>shutter speed</source>
        <translation>выдержка</translation>
    </message>
    <message>
        <source>aperture</source>
        <translation>диафрагма</translation>
    </message>
    <message>
        <source>white balance</source>
        <translation>баланс белого</translation>
    </message>
    <message>
        <source>picture format</source>
        <translation>формат снимка</translation>
    </message>
    <message>
        <source>focus mode</source>
        <translation>режим фокусировки</translation>
    </message>
    <message>
        <source>The camera&apos;s connection failed: nothing was taken</source>
        <translation>Связь с камерой прервалась: снимок не получен</translation>
    </message>
    <message>
        <source>The camera sent data that does not follow its protocol (a malformed packet)</source>
        <translation>Камера прислала данные, не соответствующие её протоколу (повреждённый пакет)</translation>
    </message>
    <message>
        <source>The camera&apos;s connection failed; reconnecting…</source>
        <translation>Связь с камерой прервалась; подключаемся снова…</translation>
    </message>
    <message>
        <source>The camera&apos;s connection failed again. Check the camera and connect again</source>
        <translation>Связь с камерой снова прервалась. Проверьте камеру и подключитесь снова</translation>
    </message>
    <message>
        <source>The camera is connected again</source>
        <translation>Камера снова подключена</translation>
    </message>
    <message>
        <source>The camera&apos;s connection failed while connecting. Check the camera and connect again</source>
        <translation>Связь с камерой прервалась при подключении. Проверьте камеру и подключитесь снова</translation>
    </message>
    <message>
        <source>The camera had not delivered the picture when the program closed: no frame was taken</source>
        <translation>Камера не передала снимок к закрытию программы: кадр не снят</translation>
    </message>
    <message>
        <source>The picture sequence has ended: its last picture was shown</source>
        <translation>Последовательность изображений закончилась: показано последнее изображение</translation>
    </message>
    <message>
        <source>The video file has ended: its last picture was shown</source>
        <translation>Видеофайл закончился: показан последний кадр</translation>
    </message>
</context>
<context>
    <name>WebCamWindow</name>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Failed to receive image from camera</source>
        <translation>Не удалось получить изображение с камеры</translation>
    </message>
    <message>
        <source>The camera driver&apos;s settings dialog is not supported</source>
        <translation>Окно настроек драйвера камеры не поддерживается</translation>
    </message>
    <message>
        <source>Camera not present, not connected or not supported. Check hardware connection</source>
        <translation>Камера отсутствует, не подключена или не поддерживается. Проверьте подключение</translation>
    </message>
    <message>
        <source>No stills camera is connected</source>
        <translation>Фотокамера не подключена</translation>
    </message>
</context>
<context>
    <name>WebcamGlobal</name>
    <message>
        <source>Open or create a project before choosing a background picture</source>
        <translation>Откройте или создайте проект, прежде чем выбирать фоновое изображение</translation>
    </message>
    <message>
        <source>Cannot copy the background picture &apos;%1&apos; into the project</source>
        <translation>Не удаётся скопировать фоновое изображение «%1» в проект</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>кадр</translation>
    </message>
    <message>
        <source>frames</source>
        <translation>кадра</translation>
    </message>
    <message>
        <source>frames </source>
        <translation>кадров</translation>
    </message>
    <message>
        <source>No Blend</source>
        <translation>Без наложения</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Замена тёмным</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>Plus</source>
        <translation>Сложение</translation>
    </message>
    <message>
        <source>Xor</source>
        <translation>Исключающее ИЛИ</translation>
    </message>
</context>
<context>
    <name>ZeitRaffer</name>
    <message>
        <source>Min</source>
        <translation>минуту</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>час</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>сутки</translation>
    </message>
</context>
</TS>
