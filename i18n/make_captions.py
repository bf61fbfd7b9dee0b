#!/usr/bin/env python3
"""Writes content/data/captions.json: every caption clip of the game and its translations.

The translations live here, one row per caption line and language, so that a caption is edited in
one place; the JSON is what the game loads and is committed alongside. Run from anywhere:

    python3 i18n/make_captions.py

Each caption clip is driven by one member of the LangChoice family (its "class"). A member has
baked frames (the caption as art, one language each) and, for most members, a text frame whose
caption fields are filled from list fields: one entry per language of the text frame, in the order
of the language list, joined by the member's separator. The script refuses a caption that lacks a
language, holds an empty entry, or holds its member's separator inside an entry.
"""
import json
import os
import sys

LANGS = ["en", "pt", "zh-CN", "es", "tr", "ar", "de", "fr", "it", "ru", "th", "id", "vi", "ja", "ko",
         "zh-TW"]

# member: frame count, baked frames by code, text frame, first language index of the text frame,
# (caption field, list field) pairs, separator.
MEMBERS = {
    "LangChoice": dict(frames=4, baked={"en": 1, "pt": 2, "zh-CN": 3, "es": 4}, text_frame=None),
    "LangChoice8": dict(frames=16, baked={c: i + 1 for i, c in enumerate(LANGS)}, text_frame=None),
    "LangChoice2": dict(frames=5, baked={"en": 1, "pt": 2, "zh-CN": 3, "es": 4}, text_frame=5, first=4,
                        fields=[("txt", "txt")], sep=","),
    "LangChoice3": dict(frames=2, baked={"en": 1}, text_frame=2, first=1, fields=[("txt", "txt")], sep=","),
    "LangChoice4": dict(frames=2, baked={"en": 1}, text_frame=2, first=1,
                        fields=[("txt", "txt"), ("txt2", "txt2")], sep=","),
    "LangChoice5": dict(frames=2, baked={"en": 1}, text_frame=2, first=1,
                        fields=[("txt", "txt"), ("txt2", "txt2")], sep="|"),
    "LangChoice6": dict(frames=2, baked={"en": 1}, text_frame=2, first=1, fields=[("txt", "txt0")], sep="|"),
    "LangChoice7": dict(frames=2, baked={"en": 1}, text_frame=2, first=1,
                        fields=[("txt1", "txt11"), ("txt2", "txt22"), ("txt3", "txt33"), ("txt4", "txt44")],
                        sep="|"),
}


def row(*texts):
    """One caption line in all sixteen languages, in the order of LANGS."""
    assert len(texts) == len(LANGS), (len(texts), texts[0])
    return dict(zip(LANGS, texts))


# Every caption: name, member, what it labels, and its lines.
CAPTIONS = [
    ("CapPlay", "LangChoice8", "the title's Play button", [row(
        "Play", "Jogar", "开始", "Jugar", "Oyna", "العب", "Spielen", "Jouer", "Gioca", "Играть", "เล่น", "Main",
        "Chơi", "プレイ", "플레이", "開始")]),
    ("CapMenu", "LangChoice8", "menu buttons", [row(
        "Menu", "Menu", "菜单", "Menú", "Menü", "القائمة", "Menü", "Menu", "Menu", "Меню", "เมนู", "Menu",
        "Menu", "メニュー", "메뉴", "選單")]),
    ("CapMedals", "LangChoice2", "the title's Medals button", [row(
        "Medals", "Medalhas", "奖牌", "Medallas", "Madalyalar", "الميداليات", "Medaillen", "Médailles",
        "Medaglie", "Медали", "เหรียญ", "Medali", "Huy chương", "メダル", "메달", "獎牌")]),
    ("CapCredits", "LangChoice2", "the title's Credits button and the credits menu's heading", [row(
        "Credits", "Créditos", "制作人员", "Créditos", "Emeği Geçenler", "الاعتمادات", "Mitwirkende",
        "Crédits", "Riconoscimenti", "Авторы", "ผู้จัดทำ", "Kredit", "Đội ngũ", "クレジット", "제작진",
        "製作人員")]),
    ("CapRetry", "LangChoice2", "fail screens: retry", [row(
        "Retry", "Tentar de novo", "重试", "Reintentar", "Tekrar dene", "أعد المحاولة", "Nochmal", "Réessayer",
        "Riprova", "Заново", "ลองอีกครั้ง", "Coba lagi", "Thử lại", "リトライ", "다시 시도", "重試")]),
    ("CapBack", "LangChoice2", "back buttons", [row(
        "Back", "Voltar", "返回", "Volver", "Geri", "رجوع", "Zurück", "Retour", "Indietro", "Назад", "กลับ",
        "Kembali", "Quay lại", "戻る", "뒤로", "返回")]),
    ("CapYes", "LangChoice2", "clear data: yes", [row(
        "Yes", "Sim", "是", "Sí", "Evet", "نعم", "Ja", "Oui", "Sì", "Да", "ใช่", "Ya", "Có", "はい", "예", "是")]),
    ("CapNo", "LangChoice2", "clear data: no", [row(
        "No", "Não", "否", "No", "Hayır", "لا", "Nein", "Non", "No", "Нет", "ไม่", "Tidak", "Không", "いいえ",
        "아니요", "否")]),
    ("CapMoreGames", "LangChoice3", "the title's store button", [row(
        "More games", "Mais jogos", "更多游戏", "Más juegos", "Daha fazla oyun", "المزيد من الألعاب",
        "Mehr Spiele", "Plus de jeux", "Altri giochi", "Другие игры", "เกมเพิ่มเติม", "Game lainnya",
        "Thêm trò chơi", "他のゲーム", "더 많은 게임", "更多遊戲")]),
    ("CapFails", "LangChoice3", "fail screens: the fail counter", [row(
        "Fails", "Falhas", "失败次数", "Fallos", "Başarısızlık", "الإخفاقات", "Fehlschläge", "Échecs",
        "Fallimenti", "Провалы", "ล้มเหลว", "Gagal", "Thất bại", "失敗数", "실패", "失敗次數")]),
    ("CapUniqueFails", "LangChoice3", "fail screens: the distinct fail counter", [row(
        "Unique fails", "Falhas únicas", "不同的失败", "Fallos únicos", "Farklı başarısızlık",
        "إخفاقات مختلفة", "Verschiedene Fehlschläge", "Échecs uniques", "Fallimenti unici", "Разные провалы",
        "ความล้มเหลวที่ต่างกัน", "Gagal unik", "Thất bại khác nhau", "ユニーク失敗数", "고유 실패", "不同的失敗")]),
    ("CapStepBack", "LangChoice3", "step back buttons", [row(
        "Step back", "Voltar um passo", "退回一步", "Paso atrás", "Bir adım geri", "خطوة للخلف",
        "Einen Schritt zurück", "Un pas en arrière", "Un passo indietro", "Шаг назад", "ถอยหนึ่งก้าว",
        "Mundur selangkah", "Lùi một bước", "一歩戻る", "한 단계 뒤로", "退回一步")]),
    ("CapReturnStart", "LangChoice3", "return to start buttons", [row(
        "Return to start", "Voltar ao início", "回到起点", "Volver al inicio", "Başa dön",
        "العودة إلى البداية", "Zurück zum Anfang", "Retour au début", "Torna all'inizio", "В начало",
        "กลับไปเริ่มต้น", "Kembali ke awal", "Về điểm đầu", "最初に戻る", "처음으로", "回到起點")]),
    ("CapMedalsTitle", "LangChoice3", "the medals screen's heading", [row(
        "Your medals", "Suas medalhas", "你的奖牌", "Tus medallas", "Madalyaların", "ميدالياتك",
        "Deine Medaillen", "Tes médailles", "Le tue medaglie", "Твои медали", "เหรียญของคุณ", "Medalimu",
        "Huy chương của bạn", "あなたのメダル", "내 메달", "你的獎牌")]),
    ("CapTotalFails", "LangChoice3", "credits rolls: the total of fails", [row(
        "Total fails", "Total de falhas", "失败总数", "Fallos totales", "Toplam başarısızlık",
        "مجموع الإخفاقات", "Fehlschläge gesamt", "Total des échecs", "Fallimenti totali", "Всего провалов",
        "ล้มเหลวทั้งหมด", "Total gagal", "Tổng số thất bại", "合計失敗数", "총 실패", "失敗總數")]),
    ("CapClearData", "LangChoice3", "the title's clear-data button", [row(
        "Clear data", "Apagar dados", "清除数据", "Borrar datos", "Verileri sil", "مسح البيانات",
        "Daten löschen", "Effacer les données", "Cancella dati", "Стереть данные", "ล้างข้อมูล", "Hapus data",
        "Xóa dữ liệu", "データ消去", "데이터 삭제", "清除資料")]),
    ("CapDeleted", "LangChoice3", "clear data: done", [row(
        "Data deleted", "Dados apagados", "数据已清除", "Datos borrados", "Veriler silindi", "تم مسح البيانات",
        "Daten gelöscht", "Données effacées", "Dati cancellati", "Данные стёрты", "ลบข้อมูลแล้ว",
        "Data dihapus", "Đã xóa dữ liệu", "データを消去しました", "데이터가 삭제됨", "資料已清除")]),
    ("CapHoldGate", "LangChoice6", "the hold gate's button", [row(
        "Tap to continue", "Toque para continuar", "点击继续", "Toca para continuar", "Devam etmek için dokun",
        "اضغط للمتابعة", "Tippen zum Fortfahren", "Touchez pour continuer", "Tocca per continuare",
        "Нажми, чтобы продолжить", "แตะเพื่อดำเนินการต่อ", "Ketuk untuk lanjut", "Chạm để tiếp tục",
        "タップして続ける", "탭하여 계속", "點擊繼續")]),
    ("CapThanks", "LangChoice6", "credits rolls: thanks", [row(
        "Thanks for playing!", "Obrigado por jogar!", "感谢游玩！", "¡Gracias por jugar!",
        "Oynadığın için teşekkürler!", "شكرًا على اللعب!", "Danke fürs Spielen!", "Merci d'avoir joué !",
        "Grazie per aver giocato!", "Спасибо за игру!", "ขอบคุณที่เล่น!", "Terima kasih sudah bermain!",
        "Cảm ơn đã chơi!", "遊んでくれてありがとう！", "플레이해 주셔서 감사합니다!", "感謝遊玩！")]),
    ("CapClearAsk", "LangChoice6", "clear data: the question", [row(
        "Really delete all progress?", "Apagar mesmo todo o progresso?", "确定删除所有进度？",
        "¿Borrar de verdad todo el progreso?", "Tüm ilerleme gerçekten silinsin mi?", "هل تريد حذف كل التقدم؟",
        "Wirklich den ganzen Fortschritt löschen?", "Vraiment effacer toute la progression ?",
        "Cancellare davvero tutti i progressi?", "Точно удалить весь прогресс?", "ลบความคืบหน้าทั้งหมดจริงไหม?",
        "Yakin hapus semua kemajuan?", "Thật sự xóa toàn bộ tiến trình?", "本当にすべての進行状況を消去しますか？",
        "정말 모든 진행 상황을 삭제할까요?", "確定刪除所有進度？")]),
    # Baked in four languages only: every other language shows the English frame.
    ("CapFollow", "LangChoice", "the credits menu's links heading", [
        {"en": "Follow us", "pt": "Siga-nos", "zh-CN": "关注我们", "es": "Síguenos"}]),
    ("CapMedalAggressive", "LangChoice4", "medal: the bust-through ending", [row(
        "Aggressive", "Agressivo", "暴力派", "Agresivo", "Saldırgan", "عدواني", "Aggressiv", "Agressif",
        "Aggressivo", "Напролом", "ดุดัน", "Agresif", "Hung hăng", "アグレッシブ", "공격적", "暴力派"), row(
        "Bust in and grab the diamond", "Invada e pegue o diamante", "破门而入夺走钻石",
        "Entra a la fuerza y roba el diamante", "Zorla gir ve elması kap", "اقتحم واخطف الماسة",
        "Brich ein und schnapp dir den Diamanten", "Entre en force et prends le diamant",
        "Irrompi e prendi il diamante", "Ворвись и схвати алмаз", "บุกเข้าไปคว้าเพชร",
        "Dobrak masuk dan ambil berliannya", "Xông vào và lấy viên kim cương", "押し入ってダイヤを奪え",
        "쳐들어가서 다이아몬드를 차지하라", "破門而入奪走鑽石")]),
    ("CapMedalSneaky", "LangChoice4", "medal: the sneak ending", [row(
        "Undetected", "Indetectável", "神不知鬼不觉", "Indetectable", "Fark edilmeden", "دون أن يُكشف",
        "Unentdeckt", "Indétectable", "Inosservato", "Незамеченный", "ไร้ร่องรอย", "Tak terdeteksi",
        "Không bị phát hiện", "見つからずに", "들키지 않음", "神不知鬼不覺"), row(
        "Sneak in and steal the diamond", "Entre escondido e roube o diamante", "潜入并偷走钻石",
        "Cuélate y roba el diamante", "Gizlice gir ve elması çal", "تسلل واسرق الماسة",
        "Schleich dich rein und stiehl den Diamanten", "Infiltre-toi et vole le diamant",
        "Intrufolati e ruba il diamante", "Прокрадись и укради алмаз", "แอบเข้าไปขโมยเพชร",
        "Menyelinap dan curi berliannya", "Lẻn vào và trộm viên kim cương", "忍び込んでダイヤを盗め",
        "몰래 들어가 다이아몬드를 훔쳐라", "潛入並偷走鑽石")]),
    ("CapMedalEpic", "LangChoice4", "medal: the epic ending", [row(
        "Epic", "Épico", "史诗", "Épico", "Destansı", "ملحمي", "Episch", "Épique", "Epico", "Эпично",
        "มหากาพย์", "Epik", "Hoành tráng", "エピック", "에픽", "史詩"), row(
        "Make the epic escape", "Faça a fuga épica", "完成史诗般的逃脱", "Logra la huida épica",
        "Destansı kaçışı gerçekleştir", "نفّذ الهروب الملحمي", "Schaff die epische Flucht",
        "Réussis la fuite épique", "Compi la fuga epica", "Соверши эпичный побег", "หลบหนีแบบมหากาพย์",
        "Lakukan pelarian epik", "Thực hiện cuộc đào thoát hoành tráng", "壮大な脱出を決めろ",
        "장대한 탈출에 성공하라", "完成史詩般的逃脫")]),
    ("CapMedalUnique", "LangChoice4", "medal: all forty fails", [row(
        "Fail Champ", "Campeão da falha", "失败冠军", "Campeón del fallo", "Başarısızlık şampiyonu",
        "بطل الإخفاق", "Fehlschlag-Champion", "Champion de l'échec", "Campione del fallimento",
        "Чемпион провалов", "แชมป์ความล้มเหลว", "Juara gagal", "Vua thất bại", "失敗チャンプ", "실패 챔피언",
        "失敗冠軍"), row(
        "See all 40 different fails", "Veja as 40 falhas diferentes", "看遍全部40种失败",
        "Ve los 40 fallos distintos", "40 farklı başarısızlığın hepsini gör", "شاهد كل الإخفاقات الأربعين",
        "Sieh alle 40 verschiedenen Fehlschläge", "Vois les 40 échecs différents",
        "Vedi tutti i 40 fallimenti diversi", "Увидь все 40 разных провалов", "ดูความล้มเหลวครบทั้ง 40 แบบ",
        "Lihat semua 40 kegagalan berbeda", "Xem đủ 40 kiểu thất bại", "40種類の失敗をすべて見る",
        "40가지 실패를 모두 보라", "看遍全部40種失敗")]),
    ("CapMedalFails", "LangChoice4", "medal: fifty-five fails", [row(
        "Failtastic", "Falhástico", "失败达人", "Falltástico", "Muhteşem başarısız", "فاشل رائع",
        "Fehlertastisch", "Échectastique", "Fallimentastico", "Провалище", "ล้มเหลวสุดยอด", "Gagal hebat",
        "Thất bại tuyệt vời", "失敗マスター", "실패의 달인", "失敗達人"), row(
        "Fail 55 times", "Falhe 55 vezes", "失败55次", "Falla 55 veces", "55 kez başarısız ol", "اخفق 55 مرة",
        "Scheitere 55 Mal", "Échoue 55 fois", "Fallisci 55 volte", "Провались 55 раз", "ล้มเหลว 55 ครั้ง",
        "Gagal 55 kali", "Thất bại 55 lần", "55回失敗する", "55번 실패하라", "失敗55次")]),
    ("CapMedalD6", "LangChoice4", "medal: the jumble three times", [row(
        "Like a D6", "Como um D6", "像个骰子", "Como un D6", "Zar gibi", "مثل نرد", "Wie ein W6", "Comme un D6",
        "Come un D6", "Как кубик", "เหมือนลูกเต๋า", "Seperti dadu", "Như xúc xắc", "サイコロのように",
        "주사위처럼", "像個骰子"), row(
        "Hop through the jumble three times", "Pule pela bagunça três vezes", "三次跳过杂物堆",
        "Salta por el revoltijo tres veces", "Karmaşadan üç kez zıpla", "اقفز عبر الفوضى ثلاث مرات",
        "Hüpf dreimal durch das Durcheinander", "Saute trois fois dans le fouillis",
        "Salta tre volte nel guazzabuglio", "Пропрыгай через кучу три раза", "กระโดดผ่านกองของสามครั้ง",
        "Melompat melewati tumpukan tiga kali", "Nhảy qua đống lộn xộn ba lần", "ごちゃごちゃを3回跳び抜ける",
        "잡동사니를 세 번 뛰어넘어라", "三次跳過雜物堆")]),
    ("CapMedalBunp", "LangChoice5", "medal: the neck scene", [row(
        "Bunp", "Bunp", "咚", "Bunp", "Bunp", "بَنب", "Bunp", "Bunp", "Bunp", "Бумп", "บัมพ์", "Bunp", "Bunp",
        "ブンプ", "번프", "咚"), row(
        "Take a bump on the neck", "Leve uma pancada no pescoço", "脖子挨了一下", "Recibe un golpe en el cuello",
        "Boynuna bir darbe al", "تلقَّ ضربة على الرقبة", "Kassier einen Schlag in den Nacken",
        "Prends un coup sur la nuque", "Prendi un colpo sul collo", "Получи удар по шее", "โดนกระแทกที่คอ",
        "Kena benturan di leher", "Bị cú va vào cổ", "首にドンと一発", "목에 한 방 맞아라", "脖子挨了一下")]),
    ("CapMedalTldr", "LangChoice5", "medal: the long read skipped", [row(
        "TL;DR", "TL;DR", "太长不看", "TL;DR", "TL;DR", "طويل جدًا", "TL;DR", "TL;PL", "TL;DR", "Многабукаф",
        "ยาวไป", "TL;DR", "Dài quá", "長すぎ", "너무 길어", "太長不看"), row(
        "Too long, didn't read", "Longo demais, não li", "太长了，没看", "Demasiado largo, no lo leí",
        "Çok uzun, okumadım", "طويل جدًا، لم أقرأه", "Zu lang, nicht gelesen", "Trop long, pas lu",
        "Troppo lungo, non l'ho letto", "Слишком длинно, не читал", "ยาวไป ไม่ได้อ่าน",
        "Terlalu panjang, tidak dibaca", "Dài quá, không đọc", "長すぎて読んでない", "너무 길어서 안 읽음",
        "太長了，沒看")]),
    ("CapMedalObscure", "LangChoice5", "medal: all seven paintings", [row(
        "Obscure Art", "Arte obscura", "冷门艺术", "Arte oscuro", "Gizli sanat", "فن غامض", "Obskure Kunst",
        "Art obscur", "Arte oscura", "Тёмное искусство", "ศิลปะลึกลับ", "Seni tersembunyi",
        "Nghệ thuật bí ẩn", "隠れた名画", "숨은 명화", "冷門藝術"), row(
        "Find all seven paintings", "Encontre as sete pinturas", "找到全部七幅画", "Encuentra los siete cuadros",
        "Yedi tablonun hepsini bul", "اعثر على اللوحات السبع", "Finde alle sieben Gemälde",
        "Trouve les sept tableaux", "Trova tutti e sette i quadri", "Найди все семь картин",
        "หาภาพวาดให้ครบทั้งเจ็ด", "Temukan ketujuh lukisan", "Tìm cả bảy bức tranh", "7枚の絵をすべて見つける",
        "그림 일곱 점을 모두 찾아라", "找到全部七幅畫")]),
    ("CapMedalJoke", "LangChoice5", "medal: the misspelling", [row(
        "Joke Guys", "Piadistas", "段子手", "Bromistas", "Şakacılar", "المازحون", "Witzbolde",
        "Les blagueurs", "Burloni", "Шутники", "นักเล่นมุก", "Tukang lelucon", "Hội đùa dai", "ジョーク好き",
        "농담꾼", "段子手"), row(
        "Spot the misspelling", "Encontre o erro de ortografia", "找出错别字",
        "Encuentra la falta de ortografía", "Yazım hatasını bul", "اكتشف الخطأ الإملائي", "Finde den Tippfehler",
        "Repère la faute d'orthographe", "Trova l'errore di ortografia", "Найди опечатку", "หาคำที่สะกดผิด",
        "Temukan salah ejaan", "Tìm lỗi chính tả", "誤字を見つける", "맞춤법 오류를 찾아라", "找出錯別字")]),
    ("CapMedalGlitch", "LangChoice5", "medal: the glitch window", [row(
        "Missingno", "Missingno", "乱码", "Missingno", "Missingno", "ميسينغنو", "Missingno", "Missingno",
        "Missingno", "Миссингно", "มิสซิงโน", "Missingno", "Missingno", "けつばん", "미싱노", "亂碼"), row(
        "Press the glitch three times", "Pressione a falha três vezes", "按下故障三次",
        "Pulsa el fallo tres veces", "Hataya üç kez bas", "اضغط على الخلل ثلاث مرات",
        "Drück dreimal auf den Fehler", "Appuie trois fois sur le bug", "Premi il glitch tre volte",
        "Нажми на глюк три раза", "กดที่ข้อผิดพลาดสามครั้ง", "Tekan glitch tiga kali", "Nhấn vào lỗi ba lần",
        "バグを3回押す", "글리치를 세 번 눌러라", "按下故障三次")]),
    ("CapCreditsRoll", "LangChoice7", "credits rolls and the credits menu: who made the game", [row(
        "Story and animation: the Marrowgate team", "História e animação: equipe Marrowgate",
        "故事与动画：Marrowgate 团队", "Historia y animación: equipo Marrowgate",
        "Hikâye ve animasyon: Marrowgate ekibi", "القصة والرسوم المتحركة: فريق Marrowgate",
        "Story und Animation: das Marrowgate-Team", "Histoire et animation : l'équipe Marrowgate",
        "Storia e animazione: il team Marrowgate", "Сюжет и анимация: команда Marrowgate",
        "เรื่องและแอนิเมชัน: ทีม Marrowgate", "Cerita dan animasi: tim Marrowgate",
        "Cốt truyện và hoạt hình: đội Marrowgate", "ストーリーとアニメ：Marrowgate チーム",
        "스토리와 애니메이션: Marrowgate 팀", "故事與動畫：Marrowgate 團隊"), row(
        "Code and sound: the Marrowgate team", "Código e som: equipe Marrowgate", "程序与音效：Marrowgate 团队",
        "Código y sonido: equipo Marrowgate", "Kod ve ses: Marrowgate ekibi", "البرمجة والصوت: فريق Marrowgate",
        "Code und Sound: das Marrowgate-Team", "Code et son : l'équipe Marrowgate",
        "Codice e suono: il team Marrowgate", "Код и звук: команда Marrowgate", "โค้ดและเสียง: ทีม Marrowgate",
        "Kode dan suara: tim Marrowgate", "Lập trình và âm thanh: đội Marrowgate",
        "プログラムとサウンド：Marrowgate チーム", "코드와 사운드: Marrowgate 팀", "程式與音效：Marrowgate 團隊"), row(
        "Translations: friends around the world", "Traduções: amigos pelo mundo", "翻译：世界各地的朋友",
        "Traducciones: amigos de todo el mundo", "Çeviriler: dünyanın dört bir yanından dostlar",
        "الترجمة: أصدقاء حول العالم", "Übersetzungen: Freunde aus aller Welt",
        "Traductions : des amis du monde entier", "Traduzioni: amici da tutto il mondo",
        "Переводы: друзья со всего мира", "แปลโดย: เพื่อน ๆ ทั่วโลก", "Terjemahan: teman dari seluruh dunia",
        "Dịch thuật: bạn bè khắp thế giới", "翻訳：世界中の仲間たち", "번역: 전 세계의 친구들",
        "翻譯：世界各地的朋友"), row(
        "No diamonds were harmed", "Nenhum diamante foi ferido", "没有钻石在制作中受到伤害",
        "Ningún diamante sufrió daños", "Hiçbir elmasa zarar verilmedi", "لم تتضرر أي ماسة",
        "Kein Diamant kam zu Schaden", "Aucun diamant n'a été blessé", "Nessun diamante è stato maltrattato",
        "Ни один алмаз не пострадал", "ไม่มีเพชรเม็ดใดได้รับบาดเจ็บ", "Tidak ada berlian yang terluka",
        "Không viên kim cương nào bị hại", "ダイヤモンドは一つも傷ついていません", "어떤 다이아몬드도 다치지 않았습니다",
        "沒有鑽石在製作中受到傷害")]),
]

COLOR = "#1b1b1b"
HALF_W, HALF_H = 110, 22  # a caption's text is centred on its origin in about 220 x 44


def line_boxes(count):
    """(y, h, size, bold) of each caption line inside the 220 x 44 box."""
    if count == 1:
        return [(-HALF_H, 2 * HALF_H, 20, False)]
    if count == 2:
        return [(-HALF_H, 24, 17, True), (2, 20, 12, False)]
    step = 2 * HALF_H / count
    return [(-HALF_H + i * step, step, 9, False) for i in range(count)]


def baked_shape(text, code, frame, box):
    y, h, size, bold = box
    x, w, align = -HALF_W, 2 * HALF_W, "center"
    if code == "ar":
        # Arabic reads right to left: right-aligned in a box about as wide as the line, so the line
        # still sits on the caption's centre.
        w = min(2 * HALF_W, round(len(text) * size * 0.5) + 8)
        x, align = -w / 2, "right"
    return {"type": "text", "first": frame, "last": frame, "text": text, "x": x, "y": y, "w": w, "h": h,
            "size": size, "bold": bold, "color": COLOR, "align": align, "lang": code}


def build_clip(name, member, purpose, lines):
    m = MEMBERS[member]
    text_frame = m["text_frame"]
    needed = list(m["baked"]) + (LANGS[m["first"]:] if text_frame else [])
    for ln in lines:
        for code in needed:
            if not ln.get(code):
                sys.exit(f"{name}: no text for {code}")
    fields = m.get("fields", [])
    if text_frame and len(lines) != len(fields):
        sys.exit(f"{name}: {member} has {len(fields)} caption fields, the caption has {len(lines)} lines")
    boxes = line_boxes(len(lines))
    art = []
    for code, frame in m["baked"].items():
        for ln, box in zip(lines, boxes):
            art.append(baked_shape(ln[code], code, frame, box))
    clip = {"class": member, "frames": m["frames"], "comment": purpose, "art": art}
    if text_frame:
        langs = LANGS[m["first"]:]
        sep = m["sep"]
        children = []
        depth = 1
        for (cap, lst), ln, (y, h, size, bold) in zip(fields, lines, boxes):
            entries = [ln[c] for c in langs]
            for e in entries:
                if sep in e:
                    sys.exit(f"{name}: entry {e!r} holds the separator {sep!r}")
            joined = sep.join(entries)
            box = [-HALF_W, y, 2 * HALF_W, h]
            cap_field = {"depth": depth, "name": cap, "textfield": box, "first": 2, "last": text_frame,
                         "text": joined if cap == lst else "", "size": size, "bold": bold, "color": COLOR,
                         "align": "center"}
            children.append(cap_field)
            depth += 1
            if cap != lst:
                children.append({"depth": depth, "name": lst, "textfield": box, "first": 2, "last": 2,
                                 "text": joined, "hidden": True})
                depth += 1
        clip["children"] = children
    return clip


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "content", "data", "captions.json")
    clips = {}
    used = set()
    for name, member, purpose, lines in CAPTIONS:
        if name in clips:
            sys.exit(f"{name}: defined twice")
        clips[name] = build_clip(name, member, purpose, lines)
        used.add(member)
    missing = set(MEMBERS) - used
    if missing:
        sys.exit(f"members used by no caption: {sorted(missing)}")
    # One clip per line block keeps diffs of a translation to the clip it changes.
    parts = []
    for name, clip in clips.items():
        parts.append("    " + json.dumps(name, ensure_ascii=False) + ": " + json.dumps(clip, ensure_ascii=False))
    text = '{"clips": {\n' + ",\n".join(parts) + "\n}}\n"
    json.loads(text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"wrote {len(clips)} caption clips to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
