<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>AboutText</name>
    <message>
        <source>Qt %1, OpenCV %2</source>
        <translation>Qt %1, OpenCV %2</translation>
    </message>
    <message>
        <source>Version %1, built %2</source>
        <translation>Версия %1, сборка %2</translation>
    </message>
</context>
<context>
    <name>AddRemoveFramesPanel</name>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Captured</source>
        <translation>Снятые</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Empty Frame</source>
        <translation>Пустой кадр</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Кадры</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Проект</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Референс</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Последовательность</translation>
    </message>
    <message>
        <source>Video…</source>
        <translation>Видео…</translation>
    </message>
    <message>
        <source>Line a video up with the frames as their reference pictures</source>
        <translation>Выровнять видео по кадрам как их референсные изображения</translation>
    </message>
</context>
<context>
    <name>BlendModesBox</name>
    <message>
        <source>Blend with the live view</source>
        <translation>Наложение на живое изображение</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Previous blend mode</source>
        <translation>Предыдущий режим наложения</translation>
    </message>
    <message>
        <source>Next blend mode</source>
        <translation>Следующий режим наложения</translation>
    </message>
    <message>
        <source>Onto the shot</source>
        <translation>На снимок</translation>
    </message>
    <message>
        <source>Blend the live view with the current frame&apos;s shot</source>
        <translation>Смешивать живое изображение со снимком текущего кадра</translation>
    </message>
    <message>
        <source>Onto the reference</source>
        <translation>На референс</translation>
    </message>
    <message>
        <source>Blend the live view with the reference of the frame the next shot fills</source>
        <translation>Смешивать живое изображение с референсом кадра, который заполнит следующий снимок</translation>
    </message>
</context>
<context>
    <name>CamDisconnectConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Disconnect camera</source>
        <translation>Отключение камеры</translation>
    </message>
    <message>
        <source>Disconnect the camera?</source>
        <translation>Отключить камеру?</translation>
    </message>
</context>
<context>
    <name>CamReconnectConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Disconnect the camera and connect it again?</source>
        <translation>Отключить камеру и подключить её снова?</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Переподключить</translation>
    </message>
    <message>
        <source>Reconnect camera</source>
        <translation>Переподключение камеры</translation>
    </message>
</context>
<context>
    <name>CamReloadDeviceConfirmDialog</name>
    <message>
        <source>Reload device</source>
        <translation>Перезагрузка устройства</translation>
    </message>
    <message>
        <source>Reload the capturing device? Use this when the camera does not answer.</source>
        <translation>Перезагрузить устройство съёмки? Это помогает, когда камера не отвечает.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Перезагрузить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>CameraBox</name>
    <message>
        <source>Averaging: picture %1 of %2</source>
        <translation>Усреднение: снимок %1 из %2</translation>
    </message>
</context>
<context>
    <name>CameraTabs</name>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Auto Capture</source>
        <translation>Автосъёмка</translation>
    </message>
</context>
<context>
    <name>CapmodesTab</name>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Amount of Frames to Capture</source>
        <translation>Кадров за один снимок</translation>
    </message>
    <message>
        <source>Average Pictures per Shot</source>
        <translation>Усреднять снимков на кадр</translation>
    </message>
    <message>
        <source>Each shot stores the mean of this many live pictures: less noise in a still scene. A stills camera takes one picture</source>
        <translation>Кадр сохраняет среднее стольких снимков живого изображения: меньше шума в неподвижной сцене. Фотокамера делает один снимок</translation>
    </message>
    <message>
        <source>Short Play Frames</source>
        <translation>Кадров в коротком просмотре</translation>
    </message>
    <message>
        <source>How many of the last frames a short play shows before the live picture</source>
        <translation>Сколько последних кадров показывает короткий просмотр перед живым изображением</translation>
    </message>
    <message>
        <source>Loop Short Play</source>
        <translation>Повторять короткий просмотр</translation>
    </message>
    <message>
        <source>Repeat the frames and the live picture until a key or a shot stops it</source>
        <translation>Повторять кадры и живое изображение, пока их не остановит клавиша или снимок</translation>
    </message>
    <message numerus="yes">
        <source>Short play: the last %n frame(s), then the live picture</source>
        <translation>
            <numerusform>Короткий просмотр: последний %n кадр, затем живое изображение</numerusform>
            <numerusform>Короткий просмотр: последние %n кадра, затем живое изображение</numerusform>
            <numerusform>Короткий просмотр: последние %n кадров, затем живое изображение</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount of frames you want to shoot each time you press Capture button</source>
        <translation>Сколько кадров снимать при каждом нажатии кнопки «Снять»</translation>
    </message>
    <message>
        <source>Each time you press Capture button, Zoetrix will:</source>
        <translation>При каждом нажатии кнопки «Снять» Zoetrix</translation>
    </message>
    <message>
        <source>replace %1 existing frame(s)</source>
        <translation>заменит существующих кадров: %1</translation>
    </message>
    <message>
        <source>add %1 new frame(s)</source>
        <translation>добавит новых кадров: %1</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снять</translation>
    </message>
    <message>
        <source>Capture frame</source>
        <translation>Снять кадр</translation>
    </message>
    <message>
        <source>Queue full</source>
        <translation>Очередь заполнена</translation>
    </message>
    <message>
        <source>Wait until the pictures taken are written</source>
        <translation>Подождите, пока снятые кадры запишутся</translation>
    </message>
    <message numerus="yes">
        <source>Writing %n picture(s)...</source>
        <translation>
            <numerusform>Записывается %n кадр...</numerusform>
            <numerusform>Записываются %n кадра...</numerusform>
            <numerusform>Записываются %n кадров...</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ChromaBox</name>
    <message>
        <source>Chromakey Preview</source>
        <translation>Просмотр хромакея</translation>
    </message>
    <message>
        <source>Pick</source>
        <translation>Пипетка</translation>
    </message>
    <message>
        <source>Set key color</source>
        <translation>Выбрать цвет ключа</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Apply keying effect</source>
        <translation>Применить хромакей</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Remove effect</source>
        <translation>Убрать эффект</translation>
    </message>
    <message>
        <source>Similarity</source>
        <translation>Сходство</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Смешение</translation>
    </message>
    <message>
        <source>Key Color</source>
        <translation>Цвет ключа</translation>
    </message>
</context>
<context>
    <name>CleanupConfirmDialog</name>
    <message>
        <source>Save and clean up</source>
        <translation>Сохранить и очистить</translation>
    </message>
    <message>
        <source>Save the project and remove %1 files (%2) that no frame uses? They cannot be brought back.</source>
        <translation>Сохранить проект и удалить файлы, не используемые ни одним кадром (%1, %2)? Их нельзя будет вернуть.</translation>
    </message>
    <message>
        <source>No file is left unused: the project is only saved.</source>
        <translation>Неиспользуемых файлов нет: проект будет только сохранён.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ConfirmImagesImportDialog</name>
    <message>
        <source>Import pictures</source>
        <translation>Импорт изображений</translation>
    </message>
    <message numerus="yes">
        <source>The clipboard holds %n picture file(s). Import them into the project?</source>
        <translation>
            <numerusform>В буфере обмена %n файл изображения. Импортировать его в проект?</numerusform>
            <numerusform>В буфере обмена %n файла изображений. Импортировать их в проект?</numerusform>
            <numerusform>В буфере обмена %n файлов изображений. Импортировать их в проект?</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose picture files to import into the project.</source>
        <translation>Выберите файлы изображений для импорта в проект.</translation>
    </message>
    <message>
        <source>Import as</source>
        <translation>Импортировать как</translation>
    </message>
    <message>
        <source>Captured frames</source>
        <translation>Снятые кадры</translation>
    </message>
    <message>
        <source>Reference pictures</source>
        <translation>Референсы</translation>
    </message>
    <message>
        <source>Pictures to compare the frames with, shown on the reference layer</source>
        <translation>Изображения для сравнения с кадрами, показываются на слое референса</translation>
    </message>
    <message>
        <source>Add after the current frame</source>
        <translation>Добавить после текущего кадра</translation>
    </message>
    <message>
        <source>Replace from the current frame</source>
        <translation>Заменить начиная с текущего кадра</translation>
    </message>
    <message>
        <source>The whole numbered sequence of the picked file</source>
        <translation>Вся нумерованная последовательность выбранного файла</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Choose pictures…</source>
        <translation>Выбрать изображения…</translation>
    </message>
    <message>
        <source>Import [Enter]</source>
        <translation>Импорт [Enter]</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ContextMenu</name>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Frame Properties</source>
        <translation>Свойства кадра</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Отразить</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Show/hide frame</source>
        <translation>Показать/скрыть кадр</translation>
    </message>
</context>
<context>
    <name>DeviceSelectionDialog</name>
    <message>
        <source>Available devices</source>
        <translation>Доступные устройства</translation>
    </message>
    <message>
        <source>No capturing devices found. Plug a camera in and press &quot;Update list&quot;.</source>
        <translation>Устройства съёмки не найдены. Подключите камеру и нажмите «Обновить список».</translation>
    </message>
    <message>
        <source>Update list</source>
        <translation>Обновить список</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Camera address (a network stills camera, a file or a stream)</source>
        <translation>Адрес камеры (сетевая фотокамера, файл или поток)</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>No camera connected</source>
        <translation>Камера не подключена</translation>
    </message>
    <message>
        <source>Press F5 to connect</source>
        <translation>Нажмите F5 для подключения</translation>
    </message>
    <message>
        <source>Live view</source>
        <translation>Живое изображение</translation>
    </message>
    <message>
        <source>Show the live picture on top [Tab]</source>
        <translation>Показать живое изображение поверх [Tab]</translation>
    </message>
    <message>
        <source>Captured</source>
        <translation>Снятые</translation>
    </message>
    <message>
        <source>Show the current captured frame on top [Tab]</source>
        <translation>Показать текущий снятый кадр поверх [Tab]</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Референс</translation>
    </message>
    <message>
        <source>Show the current reference picture on top [Tab]</source>
        <translation>Показать текущее референсное изображение поверх [Tab]</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Сетка</translation>
    </message>
    <message>
        <source>Alignment grid</source>
        <translation>Сетка выравнивания</translation>
    </message>
    <message>
        <source>Thirds</source>
        <translation>Трети</translation>
    </message>
    <message>
        <source>Rule of thirds</source>
        <translation>Правило третей</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>Перекрестие</translation>
    </message>
    <message>
        <source>Centre cross; right click for a full-size cross</source>
        <translation>Перекрестие в центре; правый щелчок — во весь кадр</translation>
    </message>
    <message>
        <source>Safe area</source>
        <translation>Безопасная зона</translation>
    </message>
    <message>
        <source>Action and title safe areas</source>
        <translation>Безопасные зоны действия и титров</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Disconnect device</source>
        <translation>Отключить устройство</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>The live view was paused while you were away</source>
        <translation>Живое изображение было приостановлено, пока вас не было</translation>
    </message>
    <message>
        <source>Captured frames. No camera connected: press F5 to connect</source>
        <translation>Снятые кадры. Камера не подключена: нажмите F5 для подключения</translation>
    </message>
    <message>
        <source>Hold to check focus: the live picture at 100 % (hold the key; with Shift 200 %) [Z]</source>
        <translation>Удерживайте для проверки резкости: живое изображение в масштабе 100 % (удерживайте клавишу; с Shift 200 %) [Z]</translation>
    </message>
    <message>
        <source>Focus check: %1 %</source>
        <translation>Проверка резкости: %1 %</translation>
    </message>
</context>
<context>
    <name>DocsWindow</name>
    <message>
        <source>User guide</source>
        <translation>Руководство пользователя</translation>
    </message>
    <message>
        <source>Find [Ctrl+F]</source>
        <translation>Найти [Ctrl+F]</translation>
    </message>
    <message>
        <source>Return: next match, Shift+Return: previous</source>
        <translation>Return — следующее совпадение, Shift+Return — предыдущее</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>Match %1 of %2</source>
        <translation>Совпадение %1 из %2</translation>
    </message>
</context>
<context>
    <name>Empty</name>
    <message>
        <source>Please wait...</source>
        <translation>Подождите...</translation>
    </message>
    <message>
        <source>Preparing the animation</source>
        <translation>Подготовка анимации</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Export Policy (%1)</source>
        <translation>Правило экспорта (%1)</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>Тайм-код</translation>
    </message>
    <message>
        <source>Burnt-in timecode</source>
        <translation>Впечатать тайм-код в кадры</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Transliterate Cyrillic to Latin file names</source>
        <translation>Имена файлов латиницей (транслитерация)</translation>
    </message>
</context>
<context>
    <name>ExportPolicyDialog</name>
    <message>
        <source>Crop</source>
        <translation>Обрезка</translation>
    </message>
    <message>
        <source>Pictures keep the size of the crop area</source>
        <translation>Изображения сохраняют размер области обрезки</translation>
    </message>
    <message>
        <source>Fit by width</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>Pictures are scaled to the export width</source>
        <translation>Изображения масштабируются к ширине экспорта</translation>
    </message>
    <message>
        <source>Fit by height</source>
        <translation>По высоте</translation>
    </message>
    <message>
        <source>Pictures are scaled to the export height</source>
        <translation>Изображения масштабируются к высоте экспорта</translation>
    </message>
    <message>
        <source>Crop &amp; scale</source>
        <translation>Обрезка и масштаб</translation>
    </message>
    <message>
        <source>Pictures are cropped and scaled to the size below</source>
        <translation>Изображения обрезаются и масштабируются к размеру ниже</translation>
    </message>
    <message>
        <source>Crop area: %1 x %2</source>
        <translation>Область обрезки: %1 x %2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>ExportPolicyDialog_Sequence</name>
    <message>
        <source>Sequence export policy</source>
        <translation>Правило экспорта последовательности</translation>
    </message>
</context>
<context>
    <name>ExportPolicyDialog_Video</name>
    <message>
        <source>Animation export policy</source>
        <translation>Правило экспорта анимации</translation>
    </message>
</context>
<context>
    <name>ExportResultLine</name>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
</context>
<context>
    <name>FiltersControls</name>
    <message>
        <source>Filters On</source>
        <translation>Фильтры вкл.</translation>
    </message>
    <message>
        <source>Filters Off</source>
        <translation>Фильтры выкл.</translation>
    </message>
    <message>
        <source>Filters preview</source>
        <translation>Просмотр фильтров</translation>
    </message>
    <message>
        <source>Processing, please wait...</source>
        <translation>Обработка, подождите...</translation>
    </message>
    <message>
        <source>Adjust Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Adjust Saturation</source>
        <translation>Насыщенность</translation>
    </message>
</context>
<context>
    <name>FlipFlop</name>
    <message>
        <source>Flip-flop</source>
        <translation>Перелистывание</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>Мигание</translation>
    </message>
    <message>
        <source>Hide and show the frame layers in turn</source>
        <translation>Поочерёдно скрывать и показывать слои кадров</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>Затухание</translation>
    </message>
    <message>
        <source>Fade the frame layers out and in</source>
        <translation>Плавно гасить и проявлять слои кадров</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
</context>
<context>
    <name>FramePropertiesDialog</name>
    <message>
        <source>Captured</source>
        <translation>Снятые</translation>
    </message>
    <message>
        <source>Captured thumbnail</source>
        <translation>Миниатюра</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>Кадр %1</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Скрыт</translation>
    </message>
    <message>
        <source>Mirrored</source>
        <translation>Отражён</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Референс</translation>
    </message>
    <message>
        <source>Show file</source>
        <translation>Показать файл</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
</context>
<context>
    <name>GuidesTools</name>
    <message>
        <source>Draw a path</source>
        <translation>Нарисовать путь</translation>
    </message>
    <message>
        <source>Path smoothing</source>
        <translation>Сглаживание пути</translation>
    </message>
    <message>
        <source>Add a new line node by node. Right-click to finish</source>
        <translation>Добавить линию по узлам. Правый щелчок завершает</translation>
    </message>
    <message>
        <source>Add a line. Enable and draw a rect</source>
        <translation>Добавить линию: включите и обведите прямоугольник</translation>
    </message>
    <message>
        <source>Turn curve into line</source>
        <translation>Превратить кривую в прямую</translation>
    </message>
    <message>
        <source>Line up selected nodes vertically</source>
        <translation>Выровнять выделенные узлы по вертикали</translation>
    </message>
    <message>
        <source>Line up selected nodes horizontally</source>
        <translation>Выровнять выделенные узлы по горизонтали</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Delete selected nodes</source>
        <translation>Удалить выделенные узлы</translation>
    </message>
    <message>
        <source>Delete current node [Backspace]</source>
        <translation>Удалить текущий узел [Backspace]</translation>
    </message>
    <message>
        <source>Delete all paths. Right click to cancel deletion</source>
        <translation>Удалить все пути. Правый щелчок отменяет удаление</translation>
    </message>
    <message>
        <source>Less</source>
        <translation>Меньше</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Больше</translation>
    </message>
</context>
<context>
    <name>ImageQualityDialog</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>Качество изображения</translation>
    </message>
    <message>
        <source>The camera delivered a damaged or empty picture. Check the connection and the camera settings, then capture again.</source>
        <translation>Камера передала повреждённое или пустое изображение. Проверьте подключение и настройки камеры и снимите снова.</translation>
    </message>
</context>
<context>
    <name>KeyShortcuts</name>
    <message>
        <source>MovaRobot is running. Cannot close dialog</source>
        <translation>Задание выполняется. Диалог нельзя закрыть</translation>
    </message>
</context>
<context>
    <name>LastProjects</name>
    <message>
        <source>%1 frames, %2, %3</source>
        <translation>Кадров: %1, %2, %3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>No recent projects</source>
        <translation>Нет недавних проектов</translation>
    </message>
    <message>
        <source>Recent projects</source>
        <translation>Недавние проекты</translation>
    </message>
</context>
<context>
    <name>LicenceText</name>
    <message>
        <source>%1 is free software under the GNU General Public License, version 3 or later (%2).</source>
        <translation>%1 — свободная программа под лицензией GNU General Public License версии 3 или более поздней (%2).</translation>
    </message>
    <message>
        <source>It is linked with these libraries, each under its own licence; the licence texts are installed with them:</source>
        <translation>Программа скомпонована с этими библиотеками, каждая под своей лицензией; тексты лицензий устанавливаются вместе с ними:</translation>
    </message>
</context>
<context>
    <name>LightboxWindow</name>
    <message>
        <source>The current frame has no picture</source>
        <translation>У текущего кадра нет изображения</translation>
    </message>
    <message>
        <source>Space: colour or picture · Esc: leave the lightbox</source>
        <translation>Пробел: цвет или изображение · Esc: выйти из светового стола</translation>
    </message>
</context>
<context>
    <name>LoadDialog</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Errors: %1</source>
        <translation>Ошибок: %1</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Подождите</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
</context>
<context>
    <name>NewWebCameraControls</name>
    <message>
        <source>Focus</source>
        <translation>Фокус</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Зум</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Усиление</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Please wait…</source>
        <translation>Подождите…</translation>
    </message>
    <message>
        <source>Camera resolution</source>
        <translation>Разрешение камеры</translation>
    </message>
    <message>
        <source>Rotate 180</source>
        <translation>Поворот на 180</translation>
    </message>
    <message>
        <source>B/W</source>
        <translation>Ч/б</translation>
    </message>
    <message>
        <source>Anti-Alias</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Anti-aliasing mode</source>
        <translation>Режим сглаживания</translation>
    </message>
    <message>
        <source>Save Cropped</source>
        <translation>Сохранять обрезанным</translation>
    </message>
    <message>
        <source>Crop captured image to specified frame size</source>
        <translation>Обрезать снятое изображение до заданного размера кадра</translation>
    </message>
    <message>
        <source>Read camera settings</source>
        <translation>Считать настройки</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Автофокус</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>ВКЛ</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>ВЫКЛ</translation>
    </message>
    <message>
        <source>Camera Controls</source>
        <translation>Управление камерой</translation>
    </message>
    <message>
        <source>Camera settings: focus, zoom, brightness, contrast, etc.</source>
        <translation>Настройки камеры: фокус, зум, яркость, контраст и др.</translation>
    </message>
    <message>
        <source>Camera Settings</source>
        <translation>Настройки камеры</translation>
    </message>
    <message>
        <source>The camera&apos;s own settings, as it reports them. The ones you choose are saved with the project and set again on every connection.</source>
        <translation>Собственные настройки камеры, как она их сообщает. Выбранные вами значения сохраняются в проекте и устанавливаются снова при каждом подключении.</translation>
    </message>
    <message>
        <source>Reading the camera&apos;s settings…</source>
        <translation>Чтение настроек камеры…</translation>
    </message>
    <message>
        <source>The camera does not let this be changed now</source>
        <translation>Камера сейчас не позволяет это изменить</translation>
    </message>
    <message>
        <source>Saved with the project</source>
        <translation>Сохранено в проекте</translation>
    </message>
    <message>
        <source>Set on the camera; choose a value to save it with the project</source>
        <translation>Установлено на камере; выберите значение, чтобы сохранить его в проекте</translation>
    </message>
</context>
<context>
    <name>NewWebCameraWindow</name>
    <message>
        <source>Connected</source>
        <translation>Подключена</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
</context>
<context>
    <name>Onionskin</name>
    <message>
        <source>Onion skin</source>
        <translation>Калька</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Past</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Show current and %1 previous frames</source>
        <translation>Показывать текущий и предыдущие кадры: %1</translation>
    </message>
    <message>
        <source>Future</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Show current and %1 next frames</source>
        <translation>Показывать текущий и следующие кадры: %1</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
</context>
<context>
    <name>Oscilloscope</name>
    <message>
        <source>Waveform</source>
        <translation>Осциллограф</translation>
    </message>
    <message>
        <source>Levels of every column of the picture, bright at the top</source>
        <translation>Уровни каждого столбца изображения, светлые вверху</translation>
    </message>
    <message>
        <source>Vectorscope</source>
        <translation>Вектороскоп</translation>
    </message>
    <message>
        <source>Hue and saturation of the picture&apos;s colours</source>
        <translation>Оттенок и насыщенность цветов изображения</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Гистограмма</translation>
    </message>
    <message>
        <source>How often each level occurs: luminance in grey, red, green and blue as lines</source>
        <translation>Как часто встречается каждый уровень: яркость серым, красный, зелёный и синий линиями</translation>
    </message>
    <message>
        <source>RGB parade</source>
        <translation>Парад RGB</translation>
    </message>
    <message>
        <source>Composite</source>
        <translation>Совмещённый</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Яркость</translation>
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
        <source>No picture</source>
        <translation>Нет изображения</translation>
    </message>
    <message>
        <source>The scopes show the frames the timing tab shows</source>
        <translation>Осциллографы показывают кадры, которые показывает вкладка тайминга</translation>
    </message>
    <message>
        <source>The scopes show the live picture of a connected camera</source>
        <translation>Осциллографы показывают живое изображение подключённой камеры</translation>
    </message>
</context>
<context>
    <name>PostProcessBackground</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Background ON</source>
        <translation>Фон включён</translation>
    </message>
    <message>
        <source>Background OFF</source>
        <translation>Фон выключен</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Choose a background picture</source>
        <translation>Выбрать фоновое изображение</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Show the picture&apos;s folder</source>
        <translation>Показать папку изображения</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Remove background</source>
        <translation>Убрать фон</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
</context>
<context>
    <name>PostProcessFiltersDialog</name>
    <message>
        <source>Filters</source>
        <translation>Фильтры</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>PostProcessValue</name>
    <message>
        <source>Min: %1, Max: %2</source>
        <translation>Мин.: %1, макс.: %2</translation>
    </message>
</context>
<context>
    <name>PowerFactor</name>
    <message>
        <source>Min</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Средн.</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>к/с</translation>
    </message>
    <message>
        <source>Set FPS to Min to reduce CPU usage</source>
        <translation>Минимальная частота кадров снижает нагрузку на процессор</translation>
    </message>
</context>
<context>
    <name>PreviewWindow_old</name>
    <message>
        <source>Playback</source>
        <translation>Воспроизведение</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Таймлайн</translation>
    </message>
    <message>
        <source>Live view</source>
        <translation>Живое изображение</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>Кадр %1</translation>
    </message>
</context>
<context>
    <name>ProjectBrowser</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Captured pictures</source>
        <translation>Снятые изображения</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Exports</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>Project folder</source>
        <translation>Папка проекта</translation>
    </message>
    <message>
        <source>Reference pictures</source>
        <translation>Референсные изображения</translation>
    </message>
</context>
<context>
    <name>ProjectColumn</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Размер кадра</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>New project [Ctrl+N]</source>
        <translation>Новый проект [Ctrl+N]</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Open project [Ctrl+O]</source>
        <translation>Открыть проект [Ctrl+O]</translation>
    </message>
    <message>
        <source>Preferences [P, F12]</source>
        <translation>Настройки [P, F12]</translation>
    </message>
    <message>
        <source>Project folder</source>
        <translation>Папка проекта</translation>
    </message>
    <message>
        <source>Project presets</source>
        <translation>Заготовки проекта</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Недавние</translation>
    </message>
    <message>
        <source>Recent projects [F3]</source>
        <translation>Недавние проекты [F3]</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Save project [Ctrl+S]</source>
        <translation>Сохранить проект [Ctrl+S]</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Сохранить проект как</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Exposure sheet</source>
        <translation>Лист экспозиции</translation>
    </message>
    <message>
        <source>Save the exposure sheet as PDF</source>
        <translation>Сохранить лист экспозиции в PDF</translation>
    </message>
    <message>
        <source>Print sheet</source>
        <translation>Печать листа</translation>
    </message>
    <message>
        <source>Print the exposure sheet</source>
        <translation>Напечатать лист экспозиции</translation>
    </message>
    <message>
        <source>Clean up</source>
        <translation>Очистка</translation>
    </message>
    <message>
        <source>Save the project and remove the pictures no frame uses</source>
        <translation>Сохранить проект и удалить изображения, не используемые ни одним кадром</translation>
    </message>
</context>
<context>
    <name>ProjectPresets</name>
    <message>
        <source>%1 fps</source>
        <translation>%1 к/с</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Project presets</source>
        <translation>Заготовки проекта</translation>
    </message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message>
        <source>About Zoetrix</source>
        <translation>О Zoetrix</translation>
    </message>
    <message>
        <source>Application Settings</source>
        <translation>Настройки программы</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Autosave:</source>
        <translation>Автосохранение:</translation>
    </message>
    <message>
        <source>Beep on capture</source>
        <translation>Сигнал при съёмке</translation>
    </message>
    <message>
        <source>Beep when the newly captured frame saved</source>
        <translation>Звуковой сигнал, когда снятый кадр сохранён</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Clear Settings</source>
        <translation>Сбросить настройки</translation>
    </message>
    <message>
        <source>Click to set an external editor</source>
        <translation>Выбрать внешний редактор</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Disable Tooltips</source>
        <translation>Выключить подсказки</translation>
    </message>
    <message>
        <source>Enable Tooltips</source>
        <translation>Включить подсказки</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>External Editor</source>
        <translation>Внешний редактор</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Размер шрифта</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Program restart required</source>
        <translation>Требуется перезапуск программы</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Save and Close</source>
        <translation>Сохранить и закрыть</translation>
    </message>
    <message>
        <source>Set default external editor</source>
        <translation>Редактор по умолчанию</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Software Licenses</source>
        <translation>Лицензии</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Звуки</translation>
    </message>
    <message>
        <source>Tooltips</source>
        <translation>Подсказки</translation>
    </message>
    <message>
        <source>Warning. Will remove all settings, including recent projects list</source>
        <translation>Внимание. Будут удалены все настройки, включая список недавних проектов</translation>
    </message>
    <message>
        <source>You can designate an application to be used as an external editor</source>
        <translation>Можно назначить программу, которая будет внешним редактором</translation>
    </message>
    <message>
        <source>min.</source>
        <translation>мин.</translation>
    </message>
    <message>
        <source>Lightbox Shows</source>
        <translation>Световой стол показывает</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Референс</translation>
    </message>
    <message>
        <source>The current frame&apos;s reference picture, for tracing</source>
        <translation>Референсное изображение текущего кадра, для обводки</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>An even colour</source>
        <translation>Ровный цвет</translation>
    </message>
</context>
<context>
    <name>QRamPreview</name>
    <message>
        <source>No Frames</source>
        <translation>Нет кадров</translation>
    </message>
    <message>
        <source>No project</source>
        <translation>Нет проекта</translation>
    </message>
    <message>
        <source>Rendering...</source>
        <translation>Обработка...</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Диапазон:</translation>
    </message>
    <message>
        <source>RAM-preview playback control</source>
        <translation>Управление воспроизведением из памяти</translation>
    </message>
    <message>
        <source>Timeline range start</source>
        <translation>Начало диапазона шкалы времени</translation>
    </message>
    <message>
        <source>Timeline range end</source>
        <translation>Конец диапазона шкалы времени</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Press Spacebar to start/stop</source>
        <translation>Пробел — пуск/стоп</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>No Loop</source>
        <translation>Без повтора</translation>
    </message>
    <message>
        <source>Play direction</source>
        <translation>Направление</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>вперёд</translation>
    </message>
    <message>
        <source>Pendulum mode</source>
        <translation>Режим маятника</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Часы</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Минуты</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Секунды</translation>
    </message>
    <message>
        <source>Milliseconds</source>
        <translation>Миллисекунды</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>к/с</translation>
    </message>
    <message>
        <source>Actual ram-preview FPS</source>
        <translation>Фактическая частота воспроизведения</translation>
    </message>
    <message>
        <source>Specified FPS</source>
        <translation>заданная частота</translation>
    </message>
    <message>
        <source>Actual frame image size</source>
        <translation>Размер изображения кадра</translation>
    </message>
    <message>
        <source>Frame on-screen size</source>
        <translation>размер кадра на экране</translation>
    </message>
    <message>
        <source>All (%1)</source>
        <translation>Все (%1)</translation>
    </message>
    <message>
        <source>Last %1 frames</source>
        <translation>Последние %1 кадров</translation>
    </message>
    <message>
        <source>Last Second (%1 frames)</source>
        <translation>Последняя секунда (кадров: %1)</translation>
    </message>
    <message>
        <source>Auto Extend</source>
        <translation>Авторасширение</translation>
    </message>
    <message>
        <source>Extend range automatically, when new frames added</source>
        <translation>Расширять диапазон, когда добавляются новые кадры</translation>
    </message>
    <message>
        <source>Drag to size the preview</source>
        <translation>Потяните, чтобы изменить размер просмотра</translation>
    </message>
    <message>
        <source>Dropped: %1</source>
        <translation>Пропущено: %1</translation>
    </message>
    <message>
        <source>Frames not ready in time during playback (a nearby frame was shown instead)</source>
        <translation>Кадры, не готовые вовремя при воспроизведении (вместо них показан соседний кадр)</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Where the current frame is on the timeline</source>
        <translation>Место текущего кадра на шкале времени</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Длина</translation>
    </message>
    <message>
        <source>Length of the playback range</source>
        <translation>Длина диапазона воспроизведения</translation>
    </message>
    <message>
        <source>Ref. beside</source>
        <translation>Реф. рядом</translation>
    </message>
    <message>
        <source>Ref. over</source>
        <translation>Реф. поверх</translation>
    </message>
    <message>
        <source>Ref. off</source>
        <translation>Реф. выкл.</translation>
    </message>
    <message>
        <source>Show the reference pictures beside the frames or over them</source>
        <translation>Показывать референсные изображения рядом с кадрами или поверх них</translation>
    </message>
</context>
<context>
    <name>RamBox</name>
    <message>
        <source>Frame size %1x%2 is larger than the current camera resolution</source>
        <translation>Размер кадра %1x%2 больше текущего разрешения камеры</translation>
    </message>
</context>
<context>
    <name>ReferenceVideoDialog</name>
    <message>
        <source>Import reference video</source>
        <translation>Импорт референсного видео</translation>
    </message>
    <message>
        <source>The video&apos;s pictures, taken at the timeline&apos;s rate of %1 frames per second, become the reference pictures of the frames from the chosen frame on. Frames the video outlasts are added for the shots to come.</source>
        <translation>Кадры видео, взятые с частотой таймлайна %1 кадров в секунду, становятся референсными изображениями кадров начиная с выбранного. Для кадров, на которые видео длиннее таймлайна, добавляются новые кадры под будущие снимки.</translation>
    </message>
    <message>
        <source>Choose video…</source>
        <translation>Выбрать видео…</translation>
    </message>
    <message>
        <source>No video chosen</source>
        <translation>Видео не выбрано</translation>
    </message>
    <message>
        <source>First frame</source>
        <translation>Первый кадр</translation>
    </message>
    <message>
        <source>(%1 to %2; the next shot goes to %3)</source>
        <translation>(от %1 до %2; следующий снимок попадёт в %3)</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Остановка…</translation>
    </message>
    <message>
        <source>Picture %1 of %2</source>
        <translation>Изображение %1 из %2</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Import [Enter]</source>
        <translation>Импорт [Enter]</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Stop the import; the project stays as it was</source>
        <translation>Остановить импорт; проект останется прежним</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The import goes on in the background</source>
        <translation>Импорт продолжится в фоне</translation>
    </message>
</context>
<context>
    <name>RenderPane</name>
    <message>
        <source>Open a project first</source>
        <translation>Сначала откройте проект</translation>
    </message>
    <message>
        <source>The playback range holds no frames</source>
        <translation>В диапазоне воспроизведения нет кадров</translation>
    </message>
    <message>
        <source>Another job is still running. Try again when it has finished</source>
        <translation>Ещё выполняется другое задание. Повторите, когда оно завершится</translation>
    </message>
    <message>
        <source>Cannot create the animation</source>
        <translation>Не удаётся создать анимацию</translation>
    </message>
    <message>
        <source>Cannot export the frames</source>
        <translation>Не удаётся экспортировать кадры</translation>
    </message>
    <message>
        <source>Specified range is too narrow. Increase it with range selection tool or click this button</source>
        <translation>Заданный диапазон слишком узок. Расширьте его инструментом выбора диапазона или нажмите эту кнопку</translation>
    </message>
    <message>
        <source>Range is OK</source>
        <translation>Диапазон в порядке</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Анимация</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Кадры</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Фильтры</translation>
    </message>
    <message>
        <source>Frame Info</source>
        <translation>О кадре</translation>
    </message>
    <message>
        <source>Animated WebP</source>
        <translation>Анимированный WebP</translation>
    </message>
    <message>
        <source>Encoding...</source>
        <translation>Кодирование...</translation>
    </message>
    <message>
        <source>Create Animation</source>
        <translation>Создать анимацию</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Show the animations folder</source>
        <translation>Показать папку анимаций</translation>
    </message>
    <message>
        <source>Size &amp; Options</source>
        <translation>Размер и параметры</translation>
    </message>
    <message>
        <source>WebP Settings</source>
        <translation>Параметры WebP</translation>
    </message>
    <message>
        <source>Export captured frames to a sequence</source>
        <translation>Экспорт снятых кадров в последовательность</translation>
    </message>
    <message>
        <source>All Frames</source>
        <translation>Все кадры</translation>
    </message>
    <message>
        <source>Export all frames</source>
        <translation>Экспортировать все кадры</translation>
    </message>
    <message>
        <source>In Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Export frames in range from %1 to %2 (%3)</source>
        <translation>Экспортировать кадры диапазона с %1 по %2 (%3)</translation>
    </message>
    <message>
        <source>Export as PNG</source>
        <translation>Экспорт в PNG</translation>
    </message>
    <message>
        <source>Export as JPEG</source>
        <translation>Экспорт в JPEG</translation>
    </message>
    <message>
        <source>Export as TIFF</source>
        <translation>Экспорт в TIFF</translation>
    </message>
    <message>
        <source>Export as WEBP with 100% quality</source>
        <translation>Экспорт в WEBP с качеством 100%</translation>
    </message>
    <message>
        <source>Export as BMP - device independent bitmap (DIB)</source>
        <translation>Экспорт в BMP — аппаратно-независимый растр (DIB)</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Папка экспорта</translation>
    </message>
    <message>
        <source>No folder chosen</source>
        <translation>Папка не выбрана</translation>
    </message>
    <message>
        <source>Select output folder</source>
        <translation>Выбрать папку</translation>
    </message>
    <message>
        <source>Show output folder</source>
        <translation>Показать папку</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Экспорт...</translation>
    </message>
    <message>
        <source>Start Export</source>
        <translation>Экспортировать</translation>
    </message>
    <message>
        <source>Frame Size</source>
        <translation>Размер кадра</translation>
    </message>
    <message>
        <source>Exposure sheet</source>
        <translation>Лист экспозиции</translation>
    </message>
    <message>
        <source>A4</source>
        <translation>A4</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Письмо (США)</translation>
    </message>
    <message>
        <source>Paper size of the exposure sheet</source>
        <translation>Размер бумаги листа экспозиции</translation>
    </message>
    <message>
        <source>Open the PDF when written</source>
        <translation>Открыть PDF после записи</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Сохранить в PDF…</translation>
    </message>
    <message>
        <source>Save the exposure sheet as PDF</source>
        <translation>Сохранить лист экспозиции в PDF</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Печать…</translation>
    </message>
    <message>
        <source>Print the exposure sheet</source>
        <translation>Напечатать лист экспозиции</translation>
    </message>
    <message>
        <source>Cannot export the video</source>
        <translation>Не удалось экспортировать видео</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video file</source>
        <translation>Видеофайл</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>Sound track</source>
        <translation>Звуковая дорожка</translation>
    </message>
</context>
<context>
    <name>RenderStringGenerator</name>
    <message>
        <source>crop</source>
        <translation>обрезка</translation>
    </message>
    <message>
        <source>crop &amp; scale</source>
        <translation>обрезка и масштаб</translation>
    </message>
    <message>
        <source>scale</source>
        <translation>масштаб</translation>
    </message>
    <message>
        <source>filters</source>
        <translation>фильтры</translation>
    </message>
    <message>
        <source>timecode</source>
        <translation>тайм-код</translation>
    </message>
    <message>
        <source>effects</source>
        <translation>эффекты</translation>
    </message>
</context>
<context>
    <name>SaveConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>The project &apos;%1&apos; has unsaved changes.</source>
        <translation>В проекте «%1» есть несохранённые изменения.</translation>
    </message>
</context>
<context>
    <name>ScreenControls</name>
    <message>
        <source>%1 fps</source>
        <translation>%1 к/с</translation>
    </message>
    <message>
        <source>Live view</source>
        <translation>Живое изображение</translation>
    </message>
    <message>
        <source>No live view</source>
        <translation>Нет изображения</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Воспроизведение</translation>
    </message>
    <message>
        <source>FPS: %1</source>
        <translation>к/с: %1</translation>
    </message>
    <message>
        <source>Frames per second</source>
        <translation>Кадров в секунду</translation>
    </message>
    <message>
        <source>Whole numbers</source>
        <translation>Целые числа</translation>
    </message>
    <message>
        <source>Frame %1 × %2</source>
        <translation>Кадр %1 × %2</translation>
    </message>
    <message>
        <source>Size of the captured frames</source>
        <translation>Размер снимаемых кадров</translation>
    </message>
    <message>
        <source>Camera %1 × %2</source>
        <translation>Камера %1 × %2</translation>
    </message>
    <message>
        <source>Resolution of the camera&apos;s picture</source>
        <translation>Разрешение изображения камеры</translation>
    </message>
    <message>
        <source>Guides</source>
        <translation>Направляющие</translation>
    </message>
    <message>
        <source>Draw guide paths over the picture [G]</source>
        <translation>Рисовать направляющие поверх изображения [G]</translation>
    </message>
    <message>
        <source>Scopes</source>
        <translation>Осциллографы</translation>
    </message>
    <message>
        <source>Waveform, vectorscope and histogram of the live picture</source>
        <translation>Осциллограф, вектороскоп и гистограмма живого изображения</translation>
    </message>
    <message>
        <source>Waveform, vectorscope and histogram of the played frames</source>
        <translation>Осциллограф, вектороскоп и гистограмма воспроизводимых кадров</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Окна</translation>
    </message>
    <message>
        <source>Windows for a second screen: preview, main view, lightbox, video player, user guide</source>
        <translation>Окна для второго экрана: просмотр, основной вид, световой стол, видеопроигрыватель, руководство</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>The picture area, large, for a monitor at the set [Ctrl+W]</source>
        <translation>Область изображения крупно, для монитора у съёмочной площадки [Ctrl+W]</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>Основной вид</translation>
    </message>
    <message>
        <source>The frames played for a second person, with controls of its own</source>
        <translation>Кадры для второго зрителя, со своим управлением</translation>
    </message>
    <message>
        <source>Lightbox</source>
        <translation>Световой стол</translation>
    </message>
    <message>
        <source>A full screen of even light or the reference picture, for tracing</source>
        <translation>Весь экран ровного света или референс, для обводки</translation>
    </message>
    <message>
        <source>Video Player</source>
        <translation>Видеопроигрыватель</translation>
    </message>
    <message>
        <source>Reference footage beside the shot</source>
        <translation>Референсное видео рядом со съёмкой</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>Руководство пользователя</translation>
    </message>
    <message>
        <source>How to use the program [F1]</source>
        <translation>Как пользоваться программой [F1]</translation>
    </message>
</context>
<context>
    <name>SliderNew</name>
    <message>
        <source>Default value</source>
        <translation>Значение по умолчанию</translation>
    </message>
</context>
<context>
    <name>SoundBox</name>
    <message>
        <source>Importing the sound...</source>
        <translation>Импорт звука...</translation>
    </message>
    <message>
        <source>No sound track</source>
        <translation>Нет звуковой дорожки</translation>
    </message>
    <message>
        <source>Replace sound...</source>
        <translation>Заменить звук...</translation>
    </message>
    <message>
        <source>Import sound...</source>
        <translation>Импорт звука...</translation>
    </message>
    <message>
        <source>Copy a sound file into the project and show it under the timeline</source>
        <translation>Скопировать звуковой файл в проект и показать его под лентой кадров</translation>
    </message>
    <message>
        <source>Remove sound</source>
        <translation>Убрать звук</translation>
    </message>
    <message>
        <source>Starts at frame</source>
        <translation>Начало на кадре</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>Mark on frame %1 [M]</source>
        <translation>Метка на кадре %1 [M]</translation>
    </message>
    <message>
        <source>Remove the mark of this frame</source>
        <translation>Убрать метку этого кадра</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Frames: %1</source>
        <translation>Кадров: %1</translation>
    </message>
    <message>
        <source>No project</source>
        <translation>Нет проекта</translation>
    </message>
</context>
<context>
    <name>Timeline</name>
    <message>
        <source>%1 frame(s) in %2 buffer</source>
        <translation>Кадров в буфере (%2): %1</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Add new frames right after the current frame</source>
        <translation>Добавить новые кадры сразу после текущего</translation>
    </message>
    <message>
        <source>Captured</source>
        <translation>Снятые</translation>
    </message>
    <message>
        <source>Cleanup All</source>
        <translation>Очистить всё</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Clear frame contents</source>
        <translation>Очистить содержимое кадров</translation>
    </message>
    <message>
        <source>Click here or press Esc to cancel selection</source>
        <translation>Щёлкните здесь или нажмите Esc, чтобы снять выделение</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete selected frames. Right click to cancel deletion</source>
        <translation>Удалить выделенные кадры. Правый щелчок отменяет удаление</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Снять выделение</translation>
    </message>
    <message>
        <source>Duplicate (%1)  </source>
        <translation>Дублировать (%1)  </translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Insert %1 duplicate(s)</source>
        <translation>Вставить копий: %1</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Отразить</translation>
    </message>
    <message>
        <source>Mirror current frame</source>
        <translation>Отразить текущий кадр</translation>
    </message>
    <message>
        <source>Mirror selected frames</source>
        <translation>Отразить выделенные кадры</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Переместить</translation>
    </message>
    <message>
        <source>Move selected frames to position after current frame</source>
        <translation>Переместить выделенные кадры за текущий кадр</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>Новый проект</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Следующий кадр</translation>
    </message>
    <message>
        <source>No Frames</source>
        <translation>Нет кадров</translation>
    </message>
    <message>
        <source>No project. Create or load project to capture, add, remove or modify frames</source>
        <translation>Нет проекта. Создайте или откройте проект, чтобы снимать, добавлять, удалять или изменять кадры</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Previous frame</source>
        <translation>Предыдущий кадр</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Референс</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Replace frames starting from the current frame</source>
        <translation>Заменить кадры, начиная с текущего</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Выделено</translation>
    </message>
    <message>
        <source>Show both Captured and Reference frames</source>
        <translation>Показывать снятые и референсные кадры</translation>
    </message>
    <message>
        <source>Show/hide frame. Hidden frames not played nor exported</source>
        <translation>Показать/скрыть кадр. Скрытые кадры не воспроизводятся и не экспортируются</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Всего</translation>
    </message>
    <message>
        <source>Update static frames indication</source>
        <translation>Обновить отметки статичных кадров</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копирования</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>вырезания</translation>
    </message>
    <message>
        <source>S</source>
        <extracomment>One letter, for &quot;static frames&quot;</extracomment>
        <translation>С</translation>
    </message>
    <message>
        <source>Show Captured frames only</source>
        <translation>Показывать только снятые кадры</translation>
    </message>
    <message>
        <source>Delete frame %1? Delete or Enter deletes, Esc cancels</source>
        <translation>Удалить кадр %1? Delete или Enter — удалить, Esc — отмена</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n selected frame(s)? Delete or Enter deletes, Esc cancels</source>
        <translation>
            <numerusform>Удалить %n выбранный кадр? Delete или Enter — удалить, Esc — отмена</numerusform>
            <numerusform>Удалить %n выбранных кадра? Delete или Enter — удалить, Esc — отмена</numerusform>
            <numerusform>Удалить %n выбранных кадров? Delete или Enter — удалить, Esc — отмена</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TimelineFrame</name>
    <message>
        <source>Captured image is missing </source>
        <translation>Снятое изображение отсутствует </translation>
    </message>
    <message>
        <source>Reference image is missing</source>
        <translation>Референсное изображение отсутствует</translation>
    </message>
</context>
<context>
    <name>VectorBox</name>
    <message>
        <source>No paths</source>
        <translation>Нет путей</translation>
    </message>
    <message>
        <source>Click to delete node [Backspace]</source>
        <translation>Щёлкните, чтобы удалить узел [Backspace]</translation>
    </message>
    <message>
        <source>Click and drag node to duplicate</source>
        <translation>Перетащите узел, чтобы его дублировать</translation>
    </message>
    <message>
        <source>Click to change type</source>
        <translation>Щёлкните, чтобы сменить тип</translation>
    </message>
    <message>
        <source>Alt+click, Backspace or the delete tool remove a node</source>
        <translation>Узел удаляют Alt+щелчок, Backspace или инструмент удаления</translation>
    </message>
    <message>
        <source>Draw a path</source>
        <translation>Нарисовать путь</translation>
    </message>
    <message>
        <source>Add nodes</source>
        <translation>Добавить узлы</translation>
    </message>
    <message>
        <source>Delete node</source>
        <translation>Удалить узел</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Paths are locked</source>
        <translation>Пути заблокированы</translation>
    </message>
    <message>
        <source>Unable to load vector data</source>
        <translation>Не удаётся загрузить векторные данные</translation>
    </message>
</context>
<context>
    <name>VideoExportBox</name>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>As the animation</source>
        <translation>Как у анимации</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Экспорт...</translation>
    </message>
    <message>
        <source>Export Video</source>
        <translation>Экспортировать видео</translation>
    </message>
    <message>
        <source>No video exported yet</source>
        <translation>Видео ещё не экспортировано</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>No player could open %1</source>
        <translation>Ни один проигрыватель не смог открыть %1</translation>
    </message>
</context>
<context>
    <name>VideoPlayerWindow</name>
    <message>
        <source>The film cannot be played</source>
        <translation>Этот фильм нельзя воспроизвести</translation>
    </message>
    <message>
        <source>Opening the film…</source>
        <translation>Фильм открывается…</translation>
    </message>
    <message>
        <source>No film</source>
        <translation>Фильм не открыт</translation>
    </message>
    <message>
        <source>Open a video file, or drop one on this window, to play it beside the shot</source>
        <translation>Откройте видеофайл или перетащите его в это окно, чтобы смотреть его рядом со съёмкой</translation>
    </message>
    <message>
        <source>No sound output could be opened: the film plays without its sound</source>
        <translation>Не удалось открыть вывод звука: фильм воспроизводится без звука</translation>
    </message>
    <message>
        <source>Open video…</source>
        <translation>Открыть видео…</translation>
    </message>
    <message>
        <source>Open a video file to play beside the shot (or drop one on the window)</source>
        <translation>Открыть видеофайл, чтобы смотреть его рядом со съёмкой (или перетащите файл в окно)</translation>
    </message>
    <message>
        <source>Stop [Space]</source>
        <translation>Стоп [Space]</translation>
    </message>
    <message>
        <source>Play [Space]</source>
        <translation>Воспроизвести [Space]</translation>
    </message>
    <message>
        <source>One frame back [Left]</source>
        <translation>На кадр назад [Left]</translation>
    </message>
    <message>
        <source>One frame forward [Right]</source>
        <translation>На кадр вперёд [Right]</translation>
    </message>
    <message>
        <source>To the first frame [Home]</source>
        <translation>К первому кадру [Home]</translation>
    </message>
    <message>
        <source>Where the film stands: drag to any frame</source>
        <translation>Место в фильме: перетащите к любому кадру</translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>кадр %1 из %2</translation>
    </message>
    <message>
        <source>frame %1</source>
        <translation>кадр %1</translation>
    </message>
</context>
<context>
    <name>VideoVillageWindow</name>
    <message>
        <source>Live</source>
        <translation>Живое изображение</translation>
    </message>
    <message>
        <source>Waiting for the camera&apos;s picture</source>
        <translation>Ожидание изображения с камеры</translation>
    </message>
    <message>
        <source>No project</source>
        <translation>Нет проекта</translation>
    </message>
    <message>
        <source>No frames</source>
        <translation>Нет кадров</translation>
    </message>
    <message>
        <source>Frames captured by the animator play here</source>
        <translation>Здесь воспроизводятся кадры, снятые аниматором</translation>
    </message>
    <message>
        <source>One frame back [Left]</source>
        <translation>На кадр назад [Left]</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Play or stop [Space]</source>
        <translation>Воспроизвести или остановить [Space]</translation>
    </message>
    <message>
        <source>One frame on [Right]</source>
        <translation>На кадр вперёд [Right]</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>No Loop</source>
        <translation>Без повтора</translation>
    </message>
    <message>
        <source>Start again after the last frame [L]</source>
        <translation>После последнего кадра начинать сначала [L]</translation>
    </message>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Кадр %1 из %2</translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation>%1 к/с</translation>
    </message>
</context>
<context>
    <name>WebCameraConnectBox</name>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Disconnect device</source>
        <translation>Отключить устройство</translation>
    </message>
    <message>
        <source>Connect device</source>
        <translation>Подключить устройство</translation>
    </message>
    <message>
        <source>No device</source>
        <translation>Нет устройства</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не подключена</translation>
    </message>
    <message>
        <source>Connected, %1 fps</source>
        <translation>Подключена, %1 к/с</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключена</translation>
    </message>
    <message>
        <source>Update list</source>
        <translation>Обновить список</translation>
    </message>
    <message>
        <source>Look for capturing devices again</source>
        <translation>Снова найти устройства съёмки</translation>
    </message>
    <message>
        <source>Available devices list</source>
        <translation>Список доступных устройств</translation>
    </message>
</context>
<context>
    <name>WebCameraSettings</name>
    <message>
        <source>Camera Settings</source>
        <translation>Настройки камеры</translation>
    </message>
    <message>
        <source>Open the camera driver&apos;s settings dialog</source>
        <translation>Открыть окно настроек драйвера камеры</translation>
    </message>
</context>
<context>
    <name>WebpSettingsBox</name>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>Lossy</source>
        <translation>С потерями</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Без потерь</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>Фильтрация</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Простая</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Сильная</translation>
    </message>
    <message>
        <source>Loop Count</source>
        <translation>Повторы</translation>
    </message>
    <message>
        <source>Number of times to repeat the animation</source>
        <translation>Сколько раз повторить анимацию</translation>
    </message>
    <message>
        <source>Infinite</source>
        <translation>Бесконечно</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Метод</translation>
    </message>
    <message>
        <source>0 - fast compression with lower quality, 6 - slow speed, better quality</source>
        <translation>0 — быстрое сжатие, ниже качество; 6 — медленно, выше качество</translation>
    </message>
    <message>
        <source>Denoising</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Резкость</translation>
    </message>
</context>
<context>
    <name>ZeitRaffer</name>
    <message>
        <source>Times per</source>
        <translation>раз в</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Shoot frames automatically at the rate above</source>
        <translation>Снимать кадры автоматически с заданной частотой</translation>
    </message>
    <message>
        <source>Open or create a project first</source>
        <translation>Сначала откройте или создайте проект</translation>
    </message>
    <message>
        <source>Time-lapse needs a loaded project.</source>
        <translation>Для интервальной съёмки нужен открытый проект.</translation>
    </message>
    <message>
        <source>Time-lapse photography tool stopped</source>
        <translation>Интервальная съёмка остановлена</translation>
    </message>
    <message numerus="yes">
        <source>%n shot(s) skipped</source>
        <translation>
            <numerusform>Пропущен %n кадр</numerusform>
            <numerusform>Пропущено %n кадра</numerusform>
            <numerusform>Пропущено %n кадров</numerusform>
        </translation>
    </message>
    <message>
        <source>Shot skipped: %1. Trying again at the next shot</source>
        <translation>Кадр пропущен: %1. Новая попытка — в срок следующего кадра</translation>
    </message>
    <message>
        <source>the camera is not ready</source>
        <translation>камера не готова</translation>
    </message>
    <message>
        <source>the pictures taken before are still being written (the capture queue is full)</source>
        <translation>предыдущие кадры ещё записываются (очередь съёмки заполнена)</translation>
    </message>
</context>
<context>
    <name>ZoetrixRoot</name>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Съёмка</translation>
    </message>
    <message>
        <source>Enter Fullscreen mode</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Exit Fullscreen mode</source>
        <translation>Выйти из полноэкранного режима</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Maximized preview</source>
        <translation>Развернуть просмотр</translation>
    </message>
    <message>
        <source>Pinned panel</source>
        <translation>Панель закреплена</translation>
    </message>
    <message>
        <source>Press &apos;Enter&apos; key to capture</source>
        <translation>Нажмите «Enter», чтобы снять кадр</translation>
    </message>
    <message>
        <source>Project already loaded</source>
        <translation>Проект уже открыт</translation>
    </message>
    <message>
        <source>Project file not found</source>
        <translation>Файл проекта не найден</translation>
    </message>
    <message>
        <source>Project loaded</source>
        <translation>Проект загружен</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Robot</source>
        <translation>Задание</translation>
    </message>
    <message>
        <source>Sliding panel</source>
        <translation>Выдвижная панель</translation>
    </message>
    <message>
        <source>Time-Lapse Photography</source>
        <translation>Интервальная съёмка</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Тайминг</translation>
    </message>
    <message>
        <source>Timing. Export sequence of frames</source>
        <translation>Тайминг. Экспорт последовательности кадров</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не задано</translation>
    </message>
    <message>
        <source>Video capture</source>
        <translation>Видеозахват</translation>
    </message>
    <message>
        <source>VideoPlayer</source>
        <translation>Видеопроигрыватель</translation>
    </message>
    <message>
        <source>web camera</source>
        <translation>веб-камера</translation>
    </message>
    <message>
        <source>Exposure sheet saved as %1</source>
        <translation>Лист экспозиции сохранён как %1</translation>
    </message>
    <message>
        <source>No viewer could open %1</source>
        <translation>Ни одна программа просмотра не смогла открыть %1</translation>
    </message>
    <message>
        <source>Exposure sheet sent to the printer</source>
        <translation>Лист экспозиции отправлен на печать</translation>
    </message>
</context>
</TS>
