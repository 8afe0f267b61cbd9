<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>About</name>
    <message><source>About</source><translation>О программе</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
<context>
    <name>AboutText</name>
    <message><source>Qt %1, OpenCV %2</source><translation>Qt %1, OpenCV %2</translation></message>
    <message><source>Version %1, built %2</source><translation>Версия %1, сборка %2</translation></message>
</context>
<context>
    <name>AddRemoveFramesPanel</name>
    <message><source>Add</source><translation>Добавить</translation></message>
    <message><source>Captured</source><translation>Снятые</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Empty Frame</source><translation>Пустой кадр</translation></message>
    <message><source>Frames</source><translation>Кадры</translation></message>
    <message><source>Project</source><translation>Проект</translation></message>
    <message><source>Reference</source><translation>Референс</translation></message>
    <message><source>Replace</source><translation>Заменить</translation></message>
    <message><source>Sequence</source><translation>Последовательность</translation></message>
</context>
<context>
    <name>CamDisconnectConfirmDialog</name>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Disconnect</source><translation>Отключить</translation></message>
    <message><source>Disconnect camera</source><translation>Отключение камеры</translation></message>
    <message><source>Disconnect the camera?</source><translation>Отключить камеру?</translation></message>
</context>
<context>
    <name>CamReconnectConfirmDialog</name>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Disconnect the camera and connect it again?</source><translation>Отключить камеру и подключить её снова?</translation></message>
    <message><source>Reconnect</source><translation>Переподключить</translation></message>
    <message><source>Reconnect camera</source><translation>Переподключение камеры</translation></message>
</context>
<context>
    <name>CapmodesTab</name>
    <message><source>Queue full</source><translation>Очередь заполнена</translation></message>
    <message><source>Wait until the pictures taken are written</source><translation>Подождите, пока снятые кадры запишутся</translation></message>
    <message numerus="yes"><source>Writing %n picture(s)...</source><translation><numerusform>Записывается %n кадр...</numerusform><numerusform>Записываются %n кадра...</numerusform><numerusform>Записываются %n кадров...</numerusform></translation></message>
</context>
<context>
    <name>ContextMenu</name>
    <message><source>Copy</source><translation>Копировать</translation></message>
    <message><source>Cut</source><translation>Вырезать</translation></message>
    <message><source>Delete</source><translation>Удалить</translation></message>
    <message><source>Duplicate</source><translation>Дублировать</translation></message>
    <message><source>Frame Properties</source><translation>Свойства кадра</translation></message>
    <message><source>Mirror</source><translation>Отразить</translation></message>
    <message><source>Paste</source><translation>Вставить</translation></message>
    <message><source>Show/hide frame</source><translation>Показать/скрыть кадр</translation></message>
</context>
<context>
    <name>Display</name>
    <message><source>No camera connected</source><translation>Камера не подключена</translation></message>
    <message><source>Press F5 to connect</source><translation>Нажмите F5 для подключения</translation></message>
</context>
<context>
    <name>FramePropertiesDialog</name>
    <message><source>Captured</source><translation>Снятые</translation></message>
    <message><source>Captured thumbnail</source><translation>Миниатюра</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Frame %1</source><translation>Кадр %1</translation></message>
    <message><source>Hidden</source><translation>Скрыт</translation></message>
    <message><source>Mirrored</source><translation>Отражён</translation></message>
    <message><source>Reference</source><translation>Референс</translation></message>
    <message><source>Show file</source><translation>Показать файл</translation></message>
    <message><source>no</source><translation>нет</translation></message>
    <message><source>yes</source><translation>да</translation></message>
</context>
<context>
    <name>ImageQualityDialog</name>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Image quality</source><translation>Качество изображения</translation></message>
    <message><source>The camera delivered a damaged or empty picture. Check the connection and the camera settings, then capture again.</source><translation>Камера передала повреждённое или пустое изображение. Проверьте подключение и настройки камеры и снимите снова.</translation></message>
</context>
<context>
    <name>KeyShortcuts</name>
    <message><source>MovaRobot is running. Cannot close dialog</source><translation>Задание выполняется. Диалог нельзя закрыть</translation></message>
</context>
<context>
    <name>LastProjects</name>
    <message><source>%1 frames, %2, %3</source><translation>Кадров: %1, %2, %3</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>No recent projects</source><translation>Нет недавних проектов</translation></message>
    <message><source>Recent projects</source><translation>Недавние проекты</translation></message>
</context>
<context>
    <name>LoadDialog</name>
    <message><source>%1 of %2</source><translation>%1 из %2</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Errors: %1</source><translation>Ошибок: %1</translation></message>
    <message><source>Please wait</source><translation>Подождите</translation></message>
    <message><source>Stop</source><translation>Стоп</translation></message>
</context>
<context>
    <name>NewWebCameraControls</name>
    <message><source>Connect</source><translation>Подключить</translation></message>
    <message><source>Connected: %1</source><translation>Подключено: %1</translation></message>
    <message><source>Disconnect</source><translation>Отключить</translation></message>
    <message><source>Not connected</source><translation>Не подключена</translation></message>
    <message><source>Refresh device list</source><translation>Обновить список устройств</translation></message>
    <message><source>web camera</source><translation>веб-камера</translation></message>
</context>
<context>
    <name>NewWebCameraWindow</name>
    <message><source>Connected</source><translation>Подключено</translation></message>
    <message><source>Disconnected</source><translation>Отключено</translation></message>
</context>
<context>
    <name>ProjectBrowser</name>
    <message><source>Background</source><translation>Фон</translation></message>
    <message><source>Captured pictures</source><translation>Снятые изображения</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Exports</source><translation>Экспорт</translation></message>
    <message><source>Open folder</source><translation>Открыть папку</translation></message>
    <message><source>Project folder</source><translation>Папка проекта</translation></message>
    <message><source>Reference pictures</source><translation>Референсные изображения</translation></message>
</context>
<context>
    <name>ProjectColumn</name>
    <message><source>About</source><translation>О программе</translation></message>
    <message><source>Browse</source><translation>Папка</translation></message>
    <message><source>Frame size</source><translation>Размер кадра</translation></message>
    <message><source>New</source><translation>Новый</translation></message>
    <message><source>New project [Ctrl+N]</source><translation>Новый проект [Ctrl+N]</translation></message>
    <message><source>Open</source><translation>Открыть</translation></message>
    <message><source>Open project [Ctrl+O]</source><translation>Открыть проект [Ctrl+O]</translation></message>
    <message><source>Preferences [P, F12]</source><translation>Настройки [P, F12]</translation></message>
    <message><source>Project folder</source><translation>Папка проекта</translation></message>
    <message><source>Project presets</source><translation>Заготовки проекта</translation></message>
    <message><source>Recent</source><translation>Недавние</translation></message>
    <message><source>Recent projects [F3]</source><translation>Недавние проекты [F3]</translation></message>
    <message><source>Save</source><translation>Сохранить</translation></message>
    <message><source>Save as</source><translation>Сохранить как</translation></message>
    <message><source>Save project [Ctrl+S]</source><translation>Сохранить проект [Ctrl+S]</translation></message>
    <message><source>Save project as</source><translation>Сохранить проект как</translation></message>
    <message><source>Settings</source><translation>Настройки</translation></message>
</context>
<context>
    <name>ProjectPresets</name>
    <message><source>%1 fps</source><translation>%1 к/с</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Project presets</source><translation>Заготовки проекта</translation></message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message><source>About Zoetrix</source><translation>О Zoetrix</translation></message>
    <message><source>Application Settings</source><translation>Настройки программы</translation></message>
    <message><source>Auto</source><translation>Авто</translation></message>
    <message><source>Autosave:</source><translation>Автосохранение:</translation></message>
    <message><source>Beep on capture</source><translation>Сигнал при съёмке</translation></message>
    <message><source>Beep when the newly captured frame saved</source><translation>Звуковой сигнал, когда снятый кадр сохранён</translation></message>
    <message><source>Built with Qt (LGPL 3), OpenCV (Apache 2.0), libwebp (BSD), libjpeg-turbo (BSD-style, IJG). The licence texts are installed with each of these libraries.</source><translation>Собрано с Qt (LGPL 3), OpenCV (Apache 2.0), libwebp (BSD), libjpeg-turbo (BSD, IJG). Тексты лицензий устанавливаются вместе с каждой из этих библиотек.</translation></message>
    <message><source>Clear</source><translation>Очистить</translation></message>
    <message><source>Clear Settings</source><translation>Сбросить настройки</translation></message>
    <message><source>Click to set an external editor</source><translation>Выбрать внешний редактор</translation></message>
    <message><source>Default</source><translation>По умолчанию</translation></message>
    <message><source>Disable Tooltips</source><translation>Выключить подсказки</translation></message>
    <message><source>Enable Tooltips</source><translation>Включить подсказки</translation></message>
    <message><source>English</source><translation>English</translation></message>
    <message><source>External Editor</source><translation>Внешний редактор</translation></message>
    <message><source>Font Size</source><translation>Размер шрифта</translation></message>
    <message><source>Interval</source><translation>Интервал</translation></message>
    <message><source>Language</source><translation>Язык</translation></message>
    <message><source>Program restart required</source><translation>Требуется перезапуск программы</translation></message>
    <message><source>Russian</source><translation>Русский</translation></message>
    <message><source>Save and Close</source><translation>Сохранить и закрыть</translation></message>
    <message><source>Set default external editor</source><translation>Редактор по умолчанию</translation></message>
    <message><source>Settings</source><translation>Настройки</translation></message>
    <message><source>Software Licenses</source><translation>Лицензии</translation></message>
    <message><source>Sounds</source><translation>Звуки</translation></message>
    <message><source>Tooltips</source><translation>Подсказки</translation></message>
    <message><source>Warning. Will remove all settings, including recent projects list</source><translation>Внимание. Будут удалены все настройки, включая список недавних проектов</translation></message>
    <message><source>You can designate an application to be used as an external editor</source><translation>Можно назначить программу, которая будет внешним редактором</translation></message>
    <message><source>min.</source><translation>мин.</translation></message>
</context>
<context>
    <name>QRamPreview</name>
    <message><source>No Frames</source><translation>Нет кадров</translation></message>
    <message><source>No project</source><translation>Нет проекта</translation></message>
</context>
<context>
    <name>RenderPane</name>
    <message><source>Frame rate: %1 fps</source><translation>Частота: %1 к/с</translation></message>
    <message><source>Loop</source><translation>Повтор</translation></message>
    <message><source>Play</source><translation>Пуск</translation></message>
    <message><source>Playback</source><translation>Воспроизведение</translation></message>
    <message><source>Stop</source><translation>Стоп</translation></message>
</context>
<context>
    <name>SaveConfirmDialog</name>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Don't save</source><translation>Не сохранять</translation></message>
    <message><source>Save</source><translation>Сохранить</translation></message>
    <message><source>Save changes?</source><translation>Сохранить изменения?</translation></message>
    <message><source>The project '%1' has unsaved changes.</source><translation>В проекте «%1» есть несохранённые изменения.</translation></message>
</context>
<context>
    <name>ScreenControls</name>
    <message><source>%1 fps</source><translation>%1 к/с</translation></message>
    <message><source>Live view</source><translation>Живое изображение</translation></message>
    <message><source>No live view</source><translation>Нет изображения</translation></message>
    <message><source>Playback</source><translation>Воспроизведение</translation></message>
</context>
<context>
    <name>StatusBar</name>
    <message><source>Frames: %1</source><translation>Кадров: %1</translation></message>
    <message><source>No project</source><translation>Нет проекта</translation></message>
</context>
<context>
    <name>Timeline</name>
    <message><source>%1 frame(s) in %2 buffer</source><translation>Кадров в буфере (%2): %1</translation></message>
    <message><source>Add</source><translation>Добавить</translation></message>
    <message><source>Add new frames right after the current frame</source><translation>Добавить новые кадры сразу после текущего</translation></message>
    <message><source>Captured</source><translation>Снятые</translation></message>
    <message><source>Cleanup All</source><translation>Очистить всё</translation></message>
    <message><source>Clear</source><translation>Очистить</translation></message>
    <message><source>Clear frame contents</source><translation>Очистить содержимое кадров</translation></message>
    <message><source>Click here or press Esc to cancel selection</source><translation>Щёлкните здесь или нажмите Esc, чтобы снять выделение</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
    <message><source>Delete</source><translation>Удалить</translation></message>
    <message><source>Delete selected frames. Right click to cancel deletion</source><translation>Удалить выделенные кадры. Правый щелчок отменяет удаление</translation></message>
    <message><source>Deselect</source><translation>Снять</translation></message>
    <message><source>Duplicate (%1)  </source><translation>Дублировать (%1)  </translation></message>
    <message><source>Hide</source><translation>Скрыть</translation></message>
    <message><source>Insert %1 duplicate(s)</source><translation>Вставить копий: %1</translation></message>
    <message><source>Mirror</source><translation>Отразить</translation></message>
    <message><source>Mirror current frame</source><translation>Отразить текущий кадр</translation></message>
    <message><source>Mirror selected frames</source><translation>Отразить выделенные кадры</translation></message>
    <message><source>Move</source><translation>Переместить</translation></message>
    <message><source>Move selected frames to position after current frame</source><translation>Переместить выделенные кадры за текущий кадр</translation></message>
    <message><source>New project</source><translation>Новый проект</translation></message>
    <message><source>Next frame</source><translation>Следующий кадр</translation></message>
    <message><source>No Frames</source><translation>Нет кадров</translation></message>
    <message><source>No project. Create or load project to capture, add, remove or modify frames</source><translation>Нет проекта. Создайте или откройте проект, чтобы снимать, добавлять, удалять или изменять кадры</translation></message>
    <message><source>Open project</source><translation>Открыть проект</translation></message>
    <message><source>Previous frame</source><translation>Предыдущий кадр</translation></message>
    <message><source>Reference</source><translation>Референс</translation></message>
    <message><source>Replace</source><translation>Заменить</translation></message>
    <message><source>Replace frames starting from the current frame</source><translation>Заменить кадры, начиная с текущего</translation></message>
    <message><source>Selected</source><translation>Выделено</translation></message>
    <message><source>Show Captured fames only</source><translation>Показывать только снятые кадры</translation></message>
    <message><source>Show both Captured and Reference frames</source><translation>Показывать снятые и референсные кадры</translation></message>
    <message><source>Show/hide frame. Hidden frames not played nor exported</source><translation>Показать/скрыть кадр. Скрытые кадры не воспроизводятся и не экспортируются</translation></message>
    <message><source>Total</source><translation>Всего</translation></message>
    <message><source>Update static frames indication</source><translation>Обновить отметки статичных кадров</translation></message>
    <message><source>copy</source><translation>копирования</translation></message>
    <message><source>cut</source><translation>вырезания</translation></message>
</context>
<context>
    <name>TimelineFrame</name>
    <message><source>Captured image is missing </source><translation>Снятое изображение отсутствует </translation></message>
    <message><source>Reference image is missing</source><translation>Референсное изображение отсутствует</translation></message>
</context>
<context>
    <name>ZeitRaffer</name>
    <message numerus="yes"><source>%n shot(s) skipped</source><translation><numerusform>Пропущен %n кадр</numerusform><numerusform>Пропущено %n кадра</numerusform><numerusform>Пропущено %n кадров</numerusform></translation></message>
    <message><source>Shot skipped: %1. Trying again at the next shot</source><translation>Кадр пропущен: %1. Новая попытка — в срок следующего кадра</translation></message>
    <message><source>Time-lapse photography tool stopped</source><translation>Интервальная съёмка остановлена</translation></message>
    <message><source>the camera is not ready</source><translation>камера не готова</translation></message>
    <message><source>the pictures taken before are still being written (the capture queue is full)</source><translation>предыдущие кадры ещё записываются (очередь съёмки заполнена)</translation></message>
</context>
<context>
    <name>ZoetrixRoot</name>
    <message><source>Camera</source><translation>Камера</translation></message>
    <message><source>Capture</source><translation>Съёмка</translation></message>
    <message><source>Enter Fullscreen mode</source><translation>Во весь экран</translation></message>
    <message><source>Exit Fullscreen mode</source><translation>Выйти из полноэкранного режима</translation></message>
    <message><source>File</source><translation>Файл</translation></message>
    <message><source>Maximized preview</source><translation>Развернуть просмотр</translation></message>
    <message><source>Pinned panel</source><translation>Панель закреплена</translation></message>
    <message><source>Press 'Enter' key to capture</source><translation>Нажмите «Enter», чтобы снять кадр</translation></message>
    <message><source>Project already loaded</source><translation>Проект уже открыт</translation></message>
    <message><source>Project file not found</source><translation>Файл проекта не найден</translation></message>
    <message><source>Project loaded</source><translation>Проект загружен</translation></message>
    <message><source>Quit</source><translation>Выход</translation></message>
    <message><source>Robot</source><translation>Задание</translation></message>
    <message><source>Sliding panel</source><translation>Выдвижная панель</translation></message>
    <message><source>Time-Lapse Photography</source><translation>Интервальная съёмка</translation></message>
    <message><source>Timing</source><translation>Тайминг</translation></message>
    <message><source>Timing. Export sequence of frames</source><translation>Тайминг. Экспорт последовательности кадров</translation></message>
    <message><source>Undefined</source><translation>Не задано</translation></message>
    <message><source>Video capture</source><translation>Видеозахват</translation></message>
    <message><source>VideoPlayer</source><translation>Видеопроигрыватель</translation></message>
    <message><source>web camera</source><translation>веб-камера</translation></message>
</context>
</TS>
